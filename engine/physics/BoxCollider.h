#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// An axis-aligned box in the object's local space.
class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f}; ///< full edge lengths in metres before scaling; typical (1, 1, 1)

    ColliderShape shape() const override;
    void visitFields(FieldVisitor& visitor) override;
};

} // namespace engine
