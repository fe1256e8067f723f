/*
 * Each switch-on cancels the wait still running and starts a new one, so switching on again gives
 * the object its full `deathtimer` once more.
 */
#include "game/Player/destroyMe.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

using namespace engine;

void destroyMe::onEnable() {
    // Only the wait of the latest switch-on counts.
    stopRoutine(_wait);
    _wait = startRoutine(SwitchOff());
}

Routine destroyMe::SwitchOff() {
    co_await WaitSeconds(deathtimer);
    gameObject().setActive(false);
}

void destroyMe::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("deathtimer", deathtimer, rules::kSeconds);
}
