/*
 * At start the mode is set to _1v1, replacing any value loaded from the scene, and the matching
 * entry's object is switched off.
 */
#include "game/GameSCripts/ModeManager.h"

#include "engine/core/Fields.h"

using namespace engine;

bool ModeManager::_modeObjs::ActivateMode(_mode m) {
    if (m != Mod) return false;
    if (GameObject* o = ModeObj.get()) o->setActive(false);
    return true;
}

void ModeManager::start() { CheckAndActivateMode(); }

void ModeManager::CheckAndActivateMode() {
    Mode = _mode::_1v1;
    // Stops at the first match even when its handle is empty, so later _1v1 entries stay
    // untouched.
    for (auto& entry : ModeObjs)
        if (entry.ActivateMode(Mode)) break;
}

void ModeManager::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("Mode", Mode);
    v("ModeObjs", ModeObjs);
}
