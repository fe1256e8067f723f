#pragma once

#include "engine/core/Behaviour.h"

/// Switches its object off `deathtimer` seconds (scaled time) after each switch-on, so pooled
/// effects hide themselves.
class destroyMe : public engine::Behaviour {
  public:
    float deathtimer = 10.0f; ///< seconds

    void onEnable() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Routine SwitchOff();
    engine::RoutineHandle _wait;
};
