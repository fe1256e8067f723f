#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

/// The speed-ball orb: it vanishes when the player touches it (the shield reacts to the touch).
class SpeedBall : public engine::Behaviour {
  public:
    void onTriggerEnter(engine::Collider& other) override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    bool _taken = false;
    engine::Routine Vanish();
};
