#pragma once

#include "engine/core/Fields.h"
#include "game/Shared/GameFieldRules.h"

#include <string>

/// One level's objective and tuning. LevelNumber is the 1-based number shown to the player (level
/// index + 1) within map `Map`. The values from totaltime on are what a level's setup takes from here when it
/// is pointed at the objectives (LvlManager::_levelObjectives).
struct ObjectiveInfo {
    int LevelNumber = 1;
    std::string ObjectiveText;     ///< body text; the level setup shows it as its objective
    std::string HeadObjectiveText; ///< heading
    int Map = 0;                   ///< 0-4; 0 is the baby side
    float totaltime = 100.0f;      ///< time limit in seconds (> 0)
    int LevelPrize = 0;            ///< fixed part of the coin prize (the win adds 500-999)
    int BreakableItems = 0;        ///< props to destroy (baby side; 0 elsewhere)
    /// Baby side: how keen the humans are in this level (the first levels are lessons).
    float HumanSightScale = 1.0f;  ///< times each human's own sight (0 < scale <= 2)
    float HumanChaseSpeed = 5.0f;  ///< m/s while chasing (0 < speed <= 12)
    float CalmSeconds = 0.0f;      ///< s from the start of play while patrols keep away from the player

    void visitFields(engine::FieldVisitor& v) {
        v("LevelNumber", LevelNumber, game_rules::kLevelNumber);
        v("ObjectiveText", ObjectiveText);
        v("HeadObjectiveText", HeadObjectiveText);
        v("Map", Map, game_rules::kMap);
        v("totaltime", totaltime, game_rules::kTimeLimit);
        v("LevelPrize", LevelPrize, game_rules::kPrize);
        v("BreakableItems", BreakableItems, engine::rules::kCount);
        v("HumanSightScale", HumanSightScale, engine::FieldRule::range(0, 2));
        v("HumanChaseSpeed", HumanChaseSpeed, engine::FieldRule::range(0, 12));
        v("CalmSeconds", CalmSeconds, engine::FieldRule::range(0, 3600));
    }
};
