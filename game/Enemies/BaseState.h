#pragma once

#include "engine/core/Behaviour.h"
#include "game/Enemies/EnemyState.h"

/// One state of an enemy's StateMachine: does the state's work for a frame and names the state that
/// should run next.
class BaseState : public engine::Behaviour {
  public:
    virtual EnemyState Tick() = 0;
};
