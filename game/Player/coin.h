#pragma once

#include "engine/core/Behaviour.h"

/// A coin that vanishes with a sparkle when the player touches it; it counts toward nothing.
class coin : public engine::Behaviour {
  public:
    void onTriggerEnter(engine::Collider& other) override;
};
