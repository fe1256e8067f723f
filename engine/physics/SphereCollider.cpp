/*
 * Describes a sphere to the collider code through its unscaled radius, which is also exposed as a
 * length-checked field.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Fields.h"

namespace engine {

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius;
    return s;
}

void SphereCollider::visitFields(FieldVisitor& v) {
    Collider::visitFields(v);
    v("radius", radius, rules::kLength);
}

} // namespace engine
