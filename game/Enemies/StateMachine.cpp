/*
 * Ticks one state component per frame and lets it choose its successor. start() finds the
 * components, the first update() takes the opening state from the InitialStatename, and each later
 * change goes through SwitchToNewState().
 */
#include "game/Enemies/StateMachine.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/Enemies/AttackingState.h"
#include "game/Enemies/WanderState.h"

using namespace engine;

void StateMachine::start() {
    _wanderstate = gameObject().getComponent<WanderState>();
    _AttackState = gameObject().getComponent<AttackingState>();
    _pointproperties = gameObject().getComponentInParent<InitialStatename>();
}

void StateMachine::update() {
    // Done once, on the first update. It sets CurrentState directly, so listeners to OnStateChange
    // hear nothing about the opening state.
    if (!_inFirstState) {
        if (InitialStatename* initial = _pointproperties.get()) {
            CurrentState = initial->StateName;
        } else {
            Log::errorOnce("StateMachine.initial." + gameObject().name(),
                           "StateMachine: no InitialStatename on " + gameObject().name() +
                               " or its parents; starting in wanderstate");
        }
        _inFirstState = true;
    }
    BaseState* state = GetState(CurrentState);
    if (!state) {
        Log::errorOnce("StateMachine.state." + gameObject().name(),
                       "StateMachine: " + gameObject().name() + " has no component for its state " +
                           EnumNames<EnemyState>::names[static_cast<int>(CurrentState)]);
        return;
    }
    const EnemyState next = state->Tick();
    // A state that returns its own name stays in place and raises no event; a new one gets its
    // first Tick() on the next frame.
    if (next != CurrentState) SwitchToNewState(next);
}

void StateMachine::SwitchToNewState(EnemyState _state) {
    CurrentState = _state;
    // Listeners receive null when the enemy has no component for the new state.
    OnStateChange.raise(GetState(_state));
}

BaseState* StateMachine::GetState(EnemyState _statename) const {
    return _statename == EnemyState::AttackState ? _AttackState.get() : _wanderstate.get();
}

void StateMachine::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("_wanderstate", _wanderstate);
    v("_AttackState", _AttackState);
    v("CurrentState", CurrentState);
    v("_pointproperties", _pointproperties);
    v("_inFirstState", _inFirstState);
}
