/*
 * Describes a capsule by its unscaled radius, end-to-end height and axis; the values pass
 * unchecked here, and PhysicsWorld's keyOf corrects them later.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Fields.h"

namespace engine {

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius;
    s.height = height;
    s.axis = direction;
    return s;
}

void CapsuleCollider::visitFields(FieldVisitor& v) {
    Collider::visitFields(v);
    v("radius", radius);
    v("height", height);
    v("direction", direction);
}

} // namespace engine
