#pragma once

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/scene/BoundCall.h"

#include <charconv>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

/// What a control does when its value changes: the calls bound in the scene, then listeners added from
/// code. A bound call with an empty argument receives the new value ("0.5", "Guest"); one with an
/// argument of its own keeps it.
template <class T> struct BoundValueEvent {
    std::vector<BoundCall> calls;
    Event<T> listeners;

    void visitFields(FieldVisitor& v) { v("calls", calls); }
    void invoke(const T& value) {
        for (const auto& c : calls) {
            if (!c.argument.empty()) {
                c.invoke();
                continue;
            }
            BoundCall withValue = c;
            withValue.argument = argumentText(value);
            withValue.invoke();
        }
        listeners.raise(value);
    }

    static std::string argumentText(const T& value) {
        if constexpr (std::is_same_v<T, std::string>) {
            return value;
        } else {
            char buffer[32];
            auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
            return std::string(buffer, result.ptr);
        }
    }
};

} // namespace engine
