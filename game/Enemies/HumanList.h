#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "game/Enemies/GrimanceMovement.h"
#include "game/GameSCripts/LvlManager.h"

#include <vector>

/// One environment's humans and spawn delays, in the allies squad's HumanLists.
struct HumanList {
    LvlManager::Enviornments Env = LvlManager::Enviornments::Enviornment1;
    int delay = 0;      ///< whole seconds before the player comes, baby side
    int Mode2delay = 0; ///< the same on the human side
    std::vector<engine::Handle<GrimanceMovement>> Human;

    void visitFields(engine::FieldVisitor& v) {
        v("Env", Env);
        v("delay", delay);
        v("Mode2delay", Mode2delay);
        v("Human", Human);
    }
};
