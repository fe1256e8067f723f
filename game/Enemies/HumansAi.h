#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"

class AIMovement;

/// A plain follower: walks at `player` whenever it is within `detectionRadius`, level running or not.
/// The player's controller knocks a human down through this component's animator and agent.
class HumansAi : public engine::Behaviour {
public:
    engine::Handle<engine::Animator> m_animator;
    float detectionRadius = 10.0f; ///< metres
    engine::Handle<engine::GameObject> player;
    engine::Handle<engine::NavMeshAgent> navMeshAgent; ///< the agent on this object, taken at start
    engine::Handle<AIMovement> _aimov;
    engine::Handle<engine::Rigidbody> _parentRigiBody;

    void start() override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    engine::Handle<engine::Component> PC;
};
