#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <vector>

class AIMovement;

/// The extra baby's nose: tells its AIMovement about toys and props that come within `smellRadius`.
/// Toys are trigger volumes, and two triggers never meet in the physics, so besides its trigger
/// callback it looks ten times a second at where the level's toys and props are and reports what
/// newly came within its radius.
class ToysSmeller : public engine::Behaviour {
public:
    float smellRadius = 4.0f; ///< metres around this object

    /// Reports `other` by its tag: a toy kind to PickupSmell, "Destroyable"/"Props"/"Bins" to DestructibleSmell.
    void Smell(engine::GameObject& other);

    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void visitFields(engine::FieldVisitor& v) override;

    static constexpr float kSampleInterval = 0.1f; ///< seconds between samples of the sphere

private:
    engine::Handle<AIMovement> m_Movement;
    std::vector<engine::Handle<engine::GameObject>> _inside; // what the last sample found
    float _nextSample = 0.0f;
};
