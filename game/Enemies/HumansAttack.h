#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"

class AIMovement;
class GameManager;
class GrimanceMovement;

/// A chasing human's catch volume: a player who runs into it dies, and an extra baby that does dies
/// too. The player's first catch in a level opens the revive offer; a second one fails the level.
class HumansAttack : public engine::Behaviour {
public:
    engine::Handle<engine::Animator> m_animator;
    engine::Handle<engine::NavMeshAgent> _agent; ///< halted when the human strikes
    engine::Handle<engine::GameObject> HumanMesh; ///< the human's visible body
    engine::Handle<AIMovement> _aimov;
    engine::Handle<engine::Rigidbody> _parentRigiBody;

    /// The game manager of the level in which the player was already caught once (and offered the
    /// revive); a new level's manager reads as a fresh level.
    static inline engine::Handle<GameManager> ReviveOfferedIn;

    static constexpr float kCelebrateDelay = 1.5f; ///< seconds after the catch
    static constexpr float kMeshOffDelay = 10.0f;  ///< seconds after the catch

    /// Strike: the "Attack" trigger, the agent halted, the body hidden 10 s later, the level stopped.
    void AttackingHuman();
    /// The "Celebrate" trigger (scheduled 1.5 s after a catch).
    void Celebrate();
    /// True while this human can catch: its body shown, and its movement (when it has one) switched
    /// on and not knocked down.
    bool CanCatch() const;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    engine::Routine HumanMeshOff();
    void CatchPlayer(engine::GameObject& player);

    engine::Handle<engine::Component> PC; ///< the caught player's PlayerController
    engine::Handle<GrimanceMovement> grimanceMovement;
    engine::Handle<AIMovement> aIMovement;
};
