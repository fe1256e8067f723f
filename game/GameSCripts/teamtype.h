#pragma once

#include "engine/core/Fields.h"

#include <cstdint>

/// Which team a character plays for. Enemy attack volumes and the weapon pickups act only when the
/// player's team is isDefender.
enum class teamtype : int32_t { isAttacker = 0, isDefender = 1 };

template <> struct engine::EnumNames<teamtype> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"isAttacker", "isDefender"};
};
