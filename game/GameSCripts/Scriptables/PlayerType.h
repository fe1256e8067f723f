#pragma once

#include "engine/core/Fields.h"

#include <cstdint>
#include <string>

/// The character kinds. A member's name is also the character's name on screen (the selection screen
/// and the character-unlocked panel show it as it is).
enum class PlayerType : int32_t { WhiteBean = 0, RedHeadGoat = 1, BlackGoat = 2, Marty = 3, Carlas = 4, Juliea = 5, random = 6 };

template <> struct engine::EnumNames<PlayerType> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"WhiteBean", "RedHeadGoat", "BlackGoat", "Marty", "Carlas", "Juliea", "random"};
};

/// The member name shown to the player ("RedHeadGoat"); a value outside the enumeration gives its number.
inline std::string PlayerTypeName(PlayerType t) {
    const auto i = static_cast<size_t>(t);
    if (i < std::size(engine::EnumNames<PlayerType>::names)) return engine::EnumNames<PlayerType>::names[i];
    return std::to_string(static_cast<int32_t>(t));
}
