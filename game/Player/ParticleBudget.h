#pragma once

#include "engine/core/Behaviour.h"

#include <vector>

/// Trims the bursts of every particle system in its object's subtree to what the quality level
/// affords, each time the object is switched on (pooled effects are switched on for every use).
class ParticleBudget : public engine::Behaviour {
  public:
    void onEnable() override;

  private:
    std::vector<std::vector<int>> _full; ///< the authored burst counts, per system in subtree order
};
