#pragma once

#include "engine/core/Behaviour.h"
#include "game/Player/VolumeVisitors.h"

/// A health pickup volume: on the baby side the player touching it flashes the HUD's pickup image and
/// sets off an explosion effect.
class health : public engine::Behaviour {
public:
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

  private:
    VolumeVisitors _visitors; ///< a character's hands and shield volume make one visit
};
