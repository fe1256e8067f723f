#pragma once

#include "engine/core/Behaviour.h"

#include <glm/vec3.hpp>

/// Marks a spinning decoration; it holds a speed and a last position that nothing reads.
class Spinner : public engine::Behaviour {
  public:
    float rotationSpeed = 0.0f;   ///< degrees per second
    glm::vec3 lastPosition{0.0f}; ///< world position, metres

    void visitFields(engine::FieldVisitor& v) override;
};
