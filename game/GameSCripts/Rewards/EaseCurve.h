#pragma once

#include "engine/core/Fields.h"

#include <glm/vec2.hpp>
#include <vector>

/// An easing curve over 0..1: keys (time, value) joined by a smooth curve that never overshoots
/// between two keys (monotone cubic), so a wheel eased by it never turns back.
struct EaseCurve {
    std::vector<glm::vec2> keys; ///< in increasing time

    /// The value at `t` (clamped to the first and last key); `t` itself when there are no keys.
    float Evaluate(float t) const;

    void visitFields(engine::FieldVisitor& v) { v("keys", keys); }
};
