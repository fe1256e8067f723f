/*
 * Polls the game manager each frame until play runs, then invokes the event once; _fired is set
 * first and is visited along with the event.
 */
#include "game/Enemies/LevelStartCalls.h"

#include "engine/core/Fields.h"
#include "game/GameSCripts/GameManager.h"

void LevelStartCalls::update() {
    if (_fired) return;
    const GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->_isGameRunning) return;
    _fired = true;
    onLevelStart.invoke();
}

void LevelStartCalls::visitFields(engine::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("onLevelStart", onLevelStart);
    v("_fired", _fired);
}
