/*
 * Reaches components by text: type and method names are resolved through ComponentRegistry, while
 * a field is found by running the component's own visitFields with a visitor that picks out one
 * name. JsonAccess does both directions of field access, and read and write differ only in whether
 * they hand it a value. A failed lookup gives null, false or an empty optional, and a null
 * component is accepted everywhere, so calls can be chained without checks between them.
 */
#include "game/GameSCripts/LateBound.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"

using engine::Component;
using engine::ComponentRegistry;
using engine::GameObject;
using engine::Json;

namespace {

// A null `value` makes the visit save the field into `out`; otherwise the field is loaded from it.
// Each object serves one access, because `found` is never reset.
class JsonAccess : public engine::FieldVisitor {
public:
    JsonAccess(std::string_view name, const Json* value) : name_(name), value_(value) {}
    void visit(const char* name, void* field, const engine::FieldCodec& codec) override {
        // The first field with the name wins. `found` is set before the codec runs, so a failed
        // conversion is not tried again on a later field of the same name.
        if (found || name_ != name) return;
        found = true;
        try {
            if (value_)
                codec.load(field, *value_, refs_);
            else
                out = codec.save(field, refs_);
            ok = true;
        } catch (const engine::DataError& e) {
            engine::Log::error("LateBound: field " + std::string(name_) + e.path + ": " + e.what());
        }
    }
    bool writes() const override { return value_ != nullptr; }
    bool found = false;
    bool ok = false;
    Json out;

private:
    std::string_view name_;
    const Json* value_;
    engine::WorldReferences refs_;
};

} // namespace

Component* LateBound::component(GameObject* object, std::string_view type) {
    if (!object) return nullptr;
    const auto* t = ComponentRegistry::instance().find(type);
    return t ? ComponentRegistry::instance().firstOf(*object, *t) : nullptr;
}

Component* LateBound::componentInChildren(GameObject* object, std::string_view type) {
    // An inactive object ends the search for its whole branch, since children are reached only
    // through it.
    if (!object || !object->activeInHierarchy()) return nullptr;
    if (auto* c = component(object, type)) return c;
    for (auto* child : object->transform().children())
        if (auto* c = componentInChildren(&child->gameObject(), type)) return c;
    return nullptr;
}

Component* LateBound::first(std::string_view type) {
    const auto* t = ComponentRegistry::instance().find(type);
    auto* world = engine::World::currentOrNull();
    if (!t || !world) return nullptr;
    Component* found = nullptr;
    world->forEachInHierarchy(
        [&](GameObject& o) {
            found = ComponentRegistry::instance().firstOf(o, *t);
            // Asks for the next object only while nothing is found; otherwise a later object would
            // overwrite the match.
            return found == nullptr;
        },
        false);
    return found;
}

bool LateBound::call(Component* c, std::string_view method, const std::string& argument) {
    if (!c) return false;
    auto& registry = ComponentRegistry::instance();
    const auto* type = registry.typeOf(*c);
    const auto* binding = type ? registry.findMethod(*type, method) : nullptr;
    if (!binding) return false;
    try {
        binding->call(*c, argument);
    } catch (const engine::DataError& e) {
        engine::Log::error("LateBound: " + type->name + "." + std::string(method) + ": " + e.what());
        return false;
    }
    return true;
}

std::optional<Json> LateBound::read(Component* c, std::string_view field) {
    if (!c) return std::nullopt;
    JsonAccess v(field, nullptr);
    c->visitFields(v);
    // Tests `ok` rather than `found`, so a field whose codec threw also reads as empty.
    if (!v.ok) return std::nullopt;
    return v.out;
}

bool LateBound::write(Component* c, std::string_view field, const Json& value) {
    if (!c) return false;
    JsonAccess v(field, &value);
    c->visitFields(v);
    return v.ok;
}
