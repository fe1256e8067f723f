#pragma once

#include "engine/core/Behaviour.h"

/// The speed-ball orb: it vanishes when the player touches it (the shield reacts to the touch).
class SpeedBall : public engine::Behaviour {
  public:
    void onTriggerEnter(engine::Collider& other) override;
};
