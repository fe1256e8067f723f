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
    v("size", size, FieldRule::range(0, 1e4)); // a flat box (0 on an axis) is a floor plate
}

} // namespace engine
