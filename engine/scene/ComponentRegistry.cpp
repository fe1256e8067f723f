/*
 * Keeps the tables that let text name component types, their methods and static fields. Types come
 * in through the header's templates, and the look-ups here return pointers into the maps, or null
 * when a name is unknown. A component's dynamic type leads first to its registered name and then
 * to its entry. The parseArg specialisations turn the text of a bound call into the value its
 * method takes, throwing DataError when the text does not fit.
 */
#include "engine/scene/ComponentRegistry.h"

#include "engine/core/GameObject.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace engine {

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry registry;
    return registry;
}

// Both names must be registered already; if one is not, or both are the same, nothing changes. The
// stored pointer holds because std::map does not move its entries.
void ComponentRegistry::setBase(std::string_view derived, std::string_view base) {
    auto d = types_.find(derived);
    auto b = types_.find(base);
    if (d != types_.end() && b != types_.end() && d != b) d->second.base = &b->second;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

const ComponentType* ComponentRegistry::typeOf(const Component& component) const {
    auto it = namesByType_.find(typeid(component));
    return it == namesByType_.end() ? nullptr : find(it->second);
}

std::string ComponentRegistry::typeName(const Component& component) const {
    const ComponentType* t = typeOf(component);
    return t ? t->name : std::string(typeid(component).name());
}

const MethodBinding* ComponentRegistry::findMethod(const ComponentType& type, std::string_view method) const {
    // The type itself comes before its bases, so a method registered again on a derived type hides
    // the base's.
    for (const ComponentType* t = &type; t; t = t->base) {
        auto it = t->methods.find(method);
        if (it != t->methods.end()) return &it->second;
    }
    return nullptr;
}

Component* ComponentRegistry::firstOf(GameObject& object, const ComponentType& type) const {
    for (const auto& c : object.components())
        if (!c->isPendingDestroy() && type.isInstance(*c)) return c.get();
    return nullptr;
}

void ComponentRegistry::addStatic(std::string owner, std::string field, void* address, const FieldCodec& codec) {
    statics_[owner + "." + field] = StaticField{address, &codec};
}

const StaticField* ComponentRegistry::findStatic(std::string_view owner, std::string_view field) const {
    std::string key(owner);
    key += '.';
    key += field;
    auto it = statics_.find(key);
    return it == statics_.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::staticFieldNames(std::string_view owner) const {
    std::vector<std::string> out;
    std::string prefix = std::string(owner) + ".";
    // The dot is part of the prefix, so asking for "Door" does not also list "DoorFrame.count".
    for (const auto& [key, _] : statics_)
        if (key.rfind(prefix, 0) == 0) out.push_back(key.substr(prefix.size()));
    return out;
}

std::vector<std::string> ComponentRegistry::typeNames() const {
    std::vector<std::string> out;
    for (const auto& [name, _] : types_) out.push_back(name);
    return out;
}

// The previous module name is kept and put back at the end, so scopes can nest.
ComponentRegistry::ModuleScope::ModuleScope(ComponentRegistry& registry, std::string module)
    : registry_(registry), previous_(std::exchange(registry.currentModule_, std::move(module))) {}

ComponentRegistry::ModuleScope::~ModuleScope() { registry_.currentModule_ = std::move(previous_); }

namespace detail {

template <> int parseArg<int>(const std::string& text) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up: "12" gives 12, while "", "12x" and "1.5" throw.
    if (ec != std::errc() || end != text.data() + text.size()) throw DataError("expected an integer argument, got \"" + text + "\"");
    return v;
}

template <> float parseArg<float>(const std::string& text) {
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    // strtof also accepts "inf" and "nan", which the isfinite test turns away.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v))
        throw DataError("expected a number argument, got \"" + text + "\"");
    return v;
}

template <> bool parseArg<bool>(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    throw DataError("expected true or false, got \"" + text + "\"");
}

template <> std::string parseArg<std::string>(const std::string& text) { return text; }

} // namespace detail
} // namespace engine
