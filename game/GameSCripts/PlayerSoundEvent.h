#pragma once

#include "engine/core/Behaviour.h"
#include "game/GameSCripts/teamtype.h"

/// Sits on a character model; its run animation's event plays the running sound.
class PlayerSoundEvent : public engine::Behaviour {
  public:
    /// Plays "ToiletRun" for an attacker-team model while the game manager has an active player.
    void PlayerSpiderRunSound();

    void visitFields(engine::FieldVisitor& v) override;

  private:
    teamtype Team = teamtype::isAttacker;
};
