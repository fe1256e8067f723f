#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

/// An enemy character's attack volume: kills a defending, visible baby-side player after a 0.1 s
/// wind-up, unless the player leaves the volume first, and the level fails 2 s later (a bitten baby
/// does not play on). Another enemy inside only makes it swing.
class EnemyAttack : public engine::Behaviour {
public:
    bool CanAttack = false; ///< the volume acts only while true

    static constexpr float kWindUp = 0.1f;     ///< seconds from the swing to the blow
    static constexpr float kFailDelay = 2.0f;  ///< seconds from the blow to the failed level, as the alligator's

    /// Fails the level (scheduled after a blow).
    void FailLevel();

    engine::Routine DoAttack();
    bool isAttackingNow() const { return isAttacking; }

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    engine::Handle<engine::Animator> Ani;
    bool isAttacking = false;
    engine::Handle<engine::Component> PC; ///< the PlayerController inside, or none
};
