#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/GameSCripts/teamtype.h"

class AIMovement;
class StateMachine;

/// A state-machine enemy's identity: its number, which attack volumes use to tell enemies apart, and
/// its team, which decides whether its attack volume may strike.
class Enemy : public engine::Behaviour {
  public:
    int id = 0;
    teamtype Team = teamtype::isAttacker;
    engine::Handle<::StateMachine> StateMachine;

    /// Sets `id` and `Team`; an attack volume on the first child may strike only for the attacker team.
    void SetTeam(int x, teamtype _mode);

    void start() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Handle<AIMovement> _aimov;
};
