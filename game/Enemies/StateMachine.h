#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/Enemies/BaseState.h"
#include "game/Enemies/InitialStatename.h"

#include <map>

/// Runs one of its enemy's states each frame: it begins in the state named by the InitialStatename
/// among its parents and changes only through SwitchToNewState or a state that names another.
class StateMachine : public engine::Behaviour {
  public:
    using States = std::map<EnemyState, engine::Handle<BaseState>>;

    engine::Event<BaseState*> OnStateChange; ///< raised with the new state's component

    void SwitchToNewState(EnemyState _state);
    /// The attack state's component for AttackState, the wander state's for anything else.
    BaseState* GetState(EnemyState _statename) const;
    void SetStates(States states) { _avaliablestates = std::move(states); }

    EnemyState currentState() const { return CurrentState; }
    bool inFirstState() const { return _inFirstState; }

    void start() override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Handle<BaseState> _wanderstate;
    engine::Handle<BaseState> _AttackState;
    EnemyState CurrentState = EnemyState::wanderstate;
    States _avaliablestates; ///< kept for the enemy's set-up; the machine itself does not read it
    engine::Handle<InitialStatename> _pointproperties;
    bool _inFirstState = false;
};
