/*
 * Resolves a call stored as names and text anew on each invoke, from target to component type,
 * component and method, and logs the first step that fails.
 */
#include "engine/scene/BoundCall.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void BoundCall::invoke() const {
    GameObject* o = target.get();
    const std::string what = component + "." + method;
    if (!o) {
        Log::error("Bound call " + what + ": its target object is gone");
        return;
    }
    auto& registry = ComponentRegistry::instance();
    const ComponentType* type = registry.find(component);
    if (!type) {
        Log::error("Bound call " + what + " on '" + o->path() + "': unknown component type");
        return;
    }
    // Both look-ups accept inheritance: a derived component matches, and a method may come from a
    // base type.
    Component* c = registry.firstOf(*o, *type);
    const MethodBinding* m = registry.findMethod(*type, method);
    if (!c || !m) {
        Log::error("Bound call " + what + " on '" + o->path() + "': " + (!c ? "no such component" : "no such method"));
        return;
    }
    // Catches a DataError from parsing the argument or from the method itself; other exceptions
    // reach the caller.
    try {
        m->call(*c, argument);
    } catch (const DataError& e) {
        Log::error("Bound call " + what + " on '" + o->path() + "': " + e.what());
    }
}

} // namespace engine
