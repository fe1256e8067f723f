#pragma once

#include "engine/core/Behaviour.h"
#include "engine/scene/BoundCall.h"

/// Makes the calls set up in the scene once, on the first frame the level is played (the game
/// manager's running flag first reads true), for components that wait for the player and camera.
class LevelStartCalls : public engine::Behaviour {
  public:
    engine::BoundEvent onLevelStart;

    bool fired() const { return _fired; }

    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    bool _fired = false;
};
