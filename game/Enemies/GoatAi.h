/*
 * Declares a component that holds a goat's settings and references: start fills the two private
 * handles, while the public members are left for field data or other code to set.
 */
#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"

/// Settings of a goat character; it has no behaviour of its own.
class GoatAi : public engine::Behaviour {
public:
    float detectionRadius = 10.0f;
    engine::Handle<engine::Animator> goat_animator;
    engine::Handle<engine::Rigidbody> _parentRigiBody;
    engine::Handle<engine::GameObject> player;

    void start() override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    // Looked up by start on the goat's own object; null until then unless field data supplied it.
    engine::Handle<engine::NavMeshAgent> navMeshAgent;
    engine::Handle<engine::Component> PC;
};
