#pragma once

#include "engine/core/Fields.h"

#include <cstdint>

/// The kind of item a level asks the player to carry home. Its value indexes the HUD's table of
/// collectible icons and the level's table of collectible templates. The names are also the toys' tags.
enum class CollectableType : int32_t { Ball = 0, Pumpkin = 1, Wood = 2, Car = 3, Crystal = 4, Bulb = 5, Cement = 6, Gift = 7 };

template <> struct engine::EnumNames<CollectableType> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Ball", "Pumpkin", "Wood", "Car", "Crystal", "Bulb", "Cement", "Gift"};
};
