#pragma once

#include "engine/core/Behaviour.h"

#include <glm/vec3.hpp>

/// Turns its object every frame by `rotationSpeed` degrees a second about its own x, y and z axes
/// (windmill sails, signs).
class Rotater : public engine::Behaviour {
  public:
    glm::vec3 rotationSpeed{0.0f, 30.0f, 0.0f}; ///< degrees per second about the object's own axes

    void update() override;
    void visitFields(engine::FieldVisitor& v) override;
};
