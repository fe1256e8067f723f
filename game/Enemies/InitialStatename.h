#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "game/Enemies/EnemyState.h"

#include <string>

/// Scene data on an enemy or one of its parents: the state its StateMachine begins in.
class InitialStatename : public engine::Behaviour {
  public:
    EnemyState StateName = EnemyState::wanderstate;
    std::string EnemyTemplate; ///< the enemy's template file, for the editor

    void visitFields(engine::FieldVisitor& v) override {
        Behaviour::visitFields(v);
        v("StateName", StateName);
        v("EnemyTemplate", EnemyTemplate);
    }
};
