/*
 * Copies the capsule's unscaled fields into the shape description physics asks for, and exposes
 * the same fields to visitors with their allowed ranges.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Fields.h"

namespace engine {

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    // The box-only size stays at its default.
    s.radius = radius;
    s.height = height;
    s.axis = direction;
    return s;
}

void CapsuleCollider::visitFields(FieldVisitor& v) {
    Collider::visitFields(v);
    v("radius", radius, rules::kLength);
    v("height", height, FieldRule::range(0, 1e4));
    v("direction", direction, FieldRule::range(0, 2));
}

} // namespace engine
