#pragma once

#include "engine/core/Behaviour.h"

/// The baby's laugh, asked for by an animation event.
class BabyLaugh : public engine::Behaviour {
  public:
    /// Plays "BabyLaugh".
    void BabyLgh();
};
