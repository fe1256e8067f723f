#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "game/Player/VolumeVisitors.h"

/// The alligator at the water: a player who steps into it dies at once and the level fails 2 s later.
/// It strikes whether the level runs or not.
class AlligatorAttack : public engine::Behaviour {
public:
    engine::Handle<engine::Animator> _anim;
    engine::Handle<engine::Rigidbody> _parentRigiBody;
    engine::Handle<engine::GameObject> Target;
    engine::Handle<engine::NavMeshAgent> _agent;
    engine::Handle<engine::GameObject> KillParticles;

    static constexpr float kFailDelay = 2.0f; ///< seconds from the strike to the failed level

    /// Fails the level (scheduled 2 s after a strike).
    void comelate();

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    engine::Handle<engine::Component> PC;
    VolumeVisitors _visitors; ///< one strike per visit, whichever of a character's colliders came first
};
