#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

/// A public method that buttons and scenarios call by name, with no argument or one int, float,
/// bool or string argument.
struct MethodBinding {
    enum class Arg { None, Int, Float, Bool, String };
    Arg arg = Arg::None;
    std::function<void(Component&, const std::string&)> call; // the argument as text, parsed per `arg`
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component&)> isInstance; // the type or one derived from it
    std::map<std::string, MethodBinding, std::less<>> methods;
    const ComponentType* base = nullptr; // methods are looked up here too
    /// The module that registered the type ("game"); empty for the engine's own types.
    std::string module;
};

/// A static field that its owner registered so scenarios can read and write it.
struct StaticField {
    void* field = nullptr;
    const FieldCodec* codec = nullptr;
};

template <class T> class ComponentTypeBuilder;

/// Every component type the scene files can name, with its factory, its bindable methods and the
/// static fields of its class. Types are registered once at start (registerEngineComponents and the
/// game's own list); look-ups by name are what scene files and scenarios use.
class ComponentRegistry {
public:
    static ComponentRegistry& instance();

    /// Registers T under `name`; chain .method(...) and .staticField(...) on the result.
    template <class T> ComponentTypeBuilder<T> add(std::string name);
    /// Declares that `Derived`'s methods include those registered for `Base`.
    void setBase(std::string_view derived, std::string_view base);

    const ComponentType* find(std::string_view name) const;
    /// The registered type of `component` itself (its most derived registered type).
    const ComponentType* typeOf(const Component& component) const;
    std::string typeName(const Component& component) const;
    const MethodBinding* findMethod(const ComponentType& type, std::string_view method) const;
    /// The first component of `object` that is of `type` (or derived), not being destroyed.
    Component* firstOf(GameObject& object, const ComponentType& type) const;

    void addStatic(std::string owner, std::string field, void* address, const FieldCodec& codec);
    const StaticField* findStatic(std::string_view owner, std::string_view field) const;
    std::vector<std::string> staticFieldNames(std::string_view owner) const;
    std::vector<std::string> typeNames() const;

    /// While one lives, the types added carry `module`, so that tools can tell a module's types from
    /// the engine's own (the asset check wants every game type placed somewhere).
    class ModuleScope {
    public:
        ModuleScope(ComponentRegistry& registry, std::string module);
        ~ModuleScope();
        ModuleScope(const ModuleScope&) = delete;
        ModuleScope& operator=(const ModuleScope&) = delete;

    private:
        ComponentRegistry& registry_;
        std::string previous_;
    };

private:
    std::string currentModule_;
    std::map<std::string, ComponentType, std::less<>> types_;
    std::map<std::type_index, std::string> namesByType_;
    std::map<std::string, StaticField, std::less<>> statics_; // "Owner.field"
};

namespace detail {
template <class A> MethodBinding::Arg argKind();
template <> inline MethodBinding::Arg argKind<int>() { return MethodBinding::Arg::Int; }
template <> inline MethodBinding::Arg argKind<float>() { return MethodBinding::Arg::Float; }
template <> inline MethodBinding::Arg argKind<bool>() { return MethodBinding::Arg::Bool; }
template <> inline MethodBinding::Arg argKind<std::string>() { return MethodBinding::Arg::String; }
/// Parses a method argument; throws DataError naming the expected kind.
template <class A> A parseArg(const std::string& text);
template <> int parseArg<int>(const std::string& text);
template <> float parseArg<float>(const std::string& text);
template <> bool parseArg<bool>(const std::string& text);
template <> std::string parseArg<std::string>(const std::string& text);
} // namespace detail

template <class T> class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& type, ComponentRegistry& registry)
        : type_(type), registry_(registry) {}

    ComponentTypeBuilder& method(const std::string& name, void (T::*m)()) {
        type_.methods[name] = MethodBinding{MethodBinding::Arg::None,
                                            [m](Component& c, const std::string&) { (static_cast<T&>(c).*m)(); }};
        return *this;
    }
    template <class A> ComponentTypeBuilder& method(const std::string& name, void (T::*m)(A)) {
        using Plain = std::remove_cvref_t<A>;
        type_.methods[name] = MethodBinding{detail::argKind<Plain>(), [m](Component& c, const std::string& text) {
                                                (static_cast<T&>(c).*m)(detail::parseArg<Plain>(text));
                                            }};
        return *this;
    }
    /// Methods with a non-void result are bindable too; the result is dropped.
    template <class R> ComponentTypeBuilder& method(const std::string& name, R (T::*m)())
        requires(!std::is_void_v<R>)
    {
        type_.methods[name] = MethodBinding{MethodBinding::Arg::None,
                                            [m](Component& c, const std::string&) { (void)(static_cast<T&>(c).*m)(); }};
        return *this;
    }
    template <class F> ComponentTypeBuilder& staticField(const std::string& name, F* address) {
        registry_.addStatic(type_.name, name, address, codecFor<F>());
        return *this;
    }
    /// Methods registered for the type named `baseName` are found on this type too.
    ComponentTypeBuilder& base(std::string_view baseName) {
        registry_.setBase(type_.name, baseName);
        return *this;
    }

private:
    ComponentType& type_;
    ComponentRegistry& registry_;
};

template <class T> ComponentTypeBuilder<T> ComponentRegistry::add(std::string name) {
    ComponentType& t = types_[name];
    t.name = name;
    t.type = typeid(T);
    t.module = currentModule_;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        t.create = [] { return std::unique_ptr<Component>(new T()); };
    t.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    namesByType_[typeid(T)] = name;
    return ComponentTypeBuilder<T>(t, *this);
}

} // namespace engine
