/*
 * Finds a level's entry in the objectives list and checks the list's content. Lookup returns the
 * first entry that fits, so it relies on the rule the check enforces: one entry per map and level
 * number. The check appends a path and message for each broken rule and carries on, so one run can
 * report several problems.
 */
#include "game/GameSCripts/Scriptables/LevelObjectives.h"

#include "game/GameSCripts/Scriptables/CatalogueLoader.h"

#include <set>

// The index counts from 0 and LevelNumber from 1, so index 0 finds LevelNumber 1. The pointer
// refers into LevelsObjects and goes stale if that vector is changed.
const ObjectiveInfo* LevelObjectives::find(int map, int levelIndex) const {
    for (const auto& o : LevelsObjects)
        if (o.Map == map && o.LevelNumber == levelIndex + 1) return &o;
    return nullptr;
}

void LevelObjectives::validate(std::vector<std::pair<std::string, std::string>>& problems) const {
    std::set<std::pair<int, int>> seen;
    for (size_t i = 0; i < LevelsObjects.size(); ++i) {
        const ObjectiveInfo& o = LevelsObjects[i];
        const std::string at = "/LevelsObjects/" + std::to_string(i);
        if (o.Map < 0 || o.Map > 4) problems.emplace_back(at + "/Map", "expected a map 0-4, got " + std::to_string(o.Map));
        // Only numbers that pass the range test enter the set, so two entries numbered 0 give two
        // range problems and no duplicate.
        if (o.LevelNumber < 1)
            problems.emplace_back(at + "/LevelNumber", "expected 1 or more, got " + std::to_string(o.LevelNumber));
        else if (!seen.emplace(o.Map, o.LevelNumber).second)
            problems.emplace_back(at + "/LevelNumber", "level " + std::to_string(o.LevelNumber) + " of map " +
                                                           std::to_string(o.Map) + " is listed twice");
        // The negated test also reports NaN, which a plain <= 0 would let through.
        if (!(o.totaltime > 0.0f)) problems.emplace_back(at + "/totaltime", "expected more than 0 seconds");
        if (o.LevelPrize < 0) problems.emplace_back(at + "/LevelPrize", "expected 0 or more");
        if (o.BreakableItems < 0) problems.emplace_back(at + "/BreakableItems", "expected 0 or more");
        if (!(o.HumanSightScale > 0.0f && o.HumanSightScale <= 2.0f))
            problems.emplace_back(at + "/HumanSightScale", "expected more than 0 and at most 2");
        if (!(o.HumanChaseSpeed > 0.0f && o.HumanChaseSpeed <= 12.0f))
            problems.emplace_back(at + "/HumanChaseSpeed", "expected more than 0 and at most 12 m/s");
        // The upper bound is this entry's own limit: with a totaltime of 100, 100 passes and 101
        // is reported.
        if (!(o.CalmSeconds >= 0.0f && o.CalmSeconds <= o.totaltime))
            problems.emplace_back(at + "/CalmSeconds", "expected 0 up to the level's time limit");
    }
}
