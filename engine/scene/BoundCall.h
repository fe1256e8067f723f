#pragma once

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"

#include <string>
#include <vector>

namespace engine {

/// A call set up in a scene file: a public method of a component on a target object, by name, with an
/// optional argument written as text ("3", "0.5", "true", "Guest").
struct BoundCall {
    Handle<GameObject> target;
    std::string component;
    std::string method;
    std::string argument;

    void visitFields(FieldVisitor& v) {
        v("target", target);
        v("component", component);
        v("method", method);
        v("argument", argument);
    }
    /// Makes the call; a gone target, an unknown type or method, or a bad argument logs one error.
    void invoke() const;
};

/// What a button (or any UI control) does when used: the calls bound in the scene, then listeners
/// added from code.
struct BoundEvent {
    std::vector<BoundCall> calls;
    Event<> listeners;

    void visitFields(FieldVisitor& v) { v("calls", calls); }
    void invoke() {
        for (const auto& c : calls) c.invoke();
        listeners.raise();
    }
};

} // namespace engine
