#pragma once

#include "game/Enemies/BaseState.h"

class Enemy;

/// The attacking state: the blow itself is the attack volume's (EnemyAttack), so this only holds
/// the machine in AttackState.
class AttackingState : public BaseState {
  public:
    EnemyState Tick() override { return EnemyState::AttackState; }
    Enemy* enemy() const;
};
