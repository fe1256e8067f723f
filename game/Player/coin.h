#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <vector>

/// A coin that vanishes with a sparkle when the player touches it; it counts toward nothing.
class coin : public engine::Behaviour {
  public:
    /// The coins switched on now, so the idle glints need not search the scene for them.
    static const std::vector<engine::Handle<coin>>& Live() { return _live; }

    void onEnable() override;
    void onDisable() override;
    void onTriggerEnter(engine::Collider& other) override;

  private:
    static inline std::vector<engine::Handle<coin>> _live;
};
