#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/physics/Rigidbody.h"
#include "game/Player/AirborneWatch.h"

#include <glm/vec3.hpp>

/// Squash and stretch of the character's look: it stretches up as it takes off, squashes flat as it
/// lands (harder the faster it fell) and springs back. The volume stays about the same: what it
/// gains in height it loses in width. Also kicked by other code (the smash recoil).
class SquashStretch : public engine::Behaviour {
  public:
    engine::Handle<engine::GameObject> look; ///< the scaled character model (the player's "Look" child)
    float jumpStretch = 0.28f;   ///< stretch at take-off (0.28 is 28 % taller)
    float landSquash = 0.045f;   ///< squash per m/s of fall speed at landing
    float maxSquash = 0.35f;     ///< cap on the landing squash
    float stiffness = 260.0f;    ///< 1/s² of the spring back to rest
    float damping = 13.0f;       ///< 1/s

    /// Adds `amount` of stretch speed at once (negative squashes), e.g. -2 for a short recoil.
    void Kick(float amount);
    /// The stretch now: positive taller, negative flatter.
    float amount() const { return _amount; }

    void start() override;
    void lateUpdate() override;
    void onDisable() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    void Apply();
    engine::Handle<engine::Rigidbody> _rb;
    AirborneWatch _watch;
    glm::vec3 _restScale{1.0f};
    bool _hasRest = false;
    float _amount = 0.0f;
    float _speed = 0.0f;
};
