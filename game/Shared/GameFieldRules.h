#pragma once

#include "engine/core/Fields.h"

/// Bounds of the game's own fields, beyond engine::rules.
namespace game_rules {
inline constexpr engine::FieldRule kCoins = engine::FieldRule::range(0, 1'000'000'000); ///< prices, balances
inline constexpr engine::FieldRule kPrize = engine::FieldRule::range(0, 1'000'000);     ///< a level's coin prize
inline constexpr engine::FieldRule kTimeLimit = engine::FieldRule::range(1, 3600);      ///< a level's seconds
inline constexpr engine::FieldRule kPoolSize = engine::FieldRule::range(0, 10000);      ///< copies made up front
inline constexpr engine::FieldRule kMap = engine::FieldRule::range(0, 4);               ///< the five maps
inline constexpr engine::FieldRule kLevelNumber = engine::FieldRule::range(1, 1000);
} // namespace game_rules
