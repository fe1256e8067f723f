#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/physics/Rigidbody.h"

/// Makes a rigid body hop straight-ish up at random intervals.
class RandomJumping : public engine::Behaviour {
public:
    float jumpForce = 5.0f;       ///< impulse, N·s
    float jumpIntervalMin = 1.0f; ///< seconds
    float jumpIntervalMax = 3.0f; ///< seconds

    void start() override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    void Schedule();

    engine::Handle<engine::Rigidbody> rb;
    float nextJumpTime = 0.0f;
};
