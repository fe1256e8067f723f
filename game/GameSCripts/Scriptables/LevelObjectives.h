#pragma once

#include "engine/core/Fields.h"
#include "game/GameSCripts/Scriptables/ObjectiveInfo.h"

#include <string>
#include <vector>

/// The objective of every level of every map (data asset, read only).
struct LevelObjectives {
    static constexpr const char* kTypeName = "LevelObjectives";

    std::vector<ObjectiveInfo> LevelsObjects;

    /// The entry of map `map`, level index `levelIndex` (0-based), or nullptr.
    const ObjectiveInfo* find(int map, int levelIndex) const;

    void visitFields(engine::FieldVisitor& v) { v("LevelsObjects", LevelsObjects); }
    /// Maps 0-4, level numbers from 1 and unique per map, time limits above 0, no negative prizes or targets,
    /// the humans' pace within sane bounds.
    void validate(std::vector<std::pair<std::string, std::string>>& problems) const;
};
