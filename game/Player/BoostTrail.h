#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/render/ParticleSystem.h"

/// Speed lines behind a boosted character: while its animator's "Charge" is set (the speed boost),
/// a world-space streak of quick, stretched-out specks trails from its back.
class BoostTrail : public engine::Behaviour {
  public:
    engine::Handle<engine::Animator> animator; ///< the character's animator, which the boost sets "Charge" on
    engine::Handle<engine::ParticleSystem> trail;
    float rate = 70.0f;     ///< specks per second while boosting
    bool boosting = false;  ///< refreshed every frame

    void update() override;
    void visitFields(engine::FieldVisitor& v) override;
};
