#pragma once

#include "engine/core/Fields.h"
#include "game/Shared/GameFieldRules.h"

#include <string>

/// One level's objective and tuning. LevelNumber is the 1-based number shown to the player (level
/// index + 1) within map `Map`. The last three values are what a level's setup takes from here when it
/// is pointed at the objectives (LvlManager::_levelObjectives).
struct ObjectiveInfo {
    int LevelNumber = 1;
    std::string ObjectiveText;     ///< body text; the level setup shows it as its objective
    std::string HeadObjectiveText; ///< heading
    int Map = 0;                   ///< 0-4; 0 is the baby side
    float totaltime = 100.0f;      ///< time limit in seconds (> 0)
    int LevelPrize = 0;            ///< fixed part of the coin prize (the win adds 500-999)
    int BreakableItems = 0;        ///< props to destroy (baby side; 0 elsewhere)

    void visitFields(engine::FieldVisitor& v) {
        v("LevelNumber", LevelNumber, game_rules::kLevelNumber);
        v("ObjectiveText", ObjectiveText);
        v("HeadObjectiveText", HeadObjectiveText);
        v("Map", Map, game_rules::kMap);
        v("totaltime", totaltime, game_rules::kTimeLimit);
        v("LevelPrize", LevelPrize, game_rules::kPrize);
        v("BreakableItems", BreakableItems, engine::rules::kCount);
    }
};
