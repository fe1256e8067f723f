#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A capsule along one local axis; the usual shape of characters.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f; ///< metres before scaling
    float height = 2.0f; ///< end to end, caps included, metres before scaling (at least 2 × radius)
    int direction = 1;   ///< the long axis: 0 x, 1 y, 2 z

    ColliderShape shape() const override;
    void visitFields(FieldVisitor& visitor) override;
};

} // namespace engine
