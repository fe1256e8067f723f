#pragma once

#include "engine/core/Behaviour.h"

/// Turns its object about the vertical axis at 75 degrees a second, stepped with the physics. The
/// angle wraps to 0 once it passes 360 (the excess of that step is dropped) and replaces the local
/// rotation, so any tilt of the object is lost: put it on a part that turns flat (a fan's blades).
class Rotate : public engine::Behaviour {
  public:
    void start() override;
    void fixedUpdate() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    float y = 0.0f;              // degrees
    float rotationSpeed = 75.0f; // degrees per second
};
