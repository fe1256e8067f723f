#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
}

/// What the player's character did in the level it plays: toys carried home, props smashed, coins,
/// speed balls, health pickups and hand-held items taken, deaths. Each receiver counts on the character
/// that touched it at the moment it acts, so the record is exact rather than estimated; the autopilot's
/// end-of-run summary and the soak read it.
class PlayerRunStats : public engine::Behaviour {
  public:
    int toys = 0;
    int props = 0;
    int coins = 0;
    int speedballs = 0;
    int health = 0;
    int collectibles = 0;
    int deaths = 0;

    /// The record of the character `part` belongs to (on its object or a parent), or nullptr for anything
    /// that is not a player's character.
    static PlayerRunStats* Of(engine::GameObject& part);
    /// Adds one to `counter` of the character's record, when `part` belongs to one.
    static void Count(engine::GameObject& part, int PlayerRunStats::*counter);

    void visitFields(engine::FieldVisitor& v) override;
};
