/*
 * Reports the box's unscaled edge lengths as a shape and visits them after the base collider's
 * fields.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Fields.h"

namespace engine {

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size;
    return s;
}

void BoxCollider::visitFields(FieldVisitor& v) {
    Collider::visitFields(v);
    v("size", size);
}

} // namespace engine
