/*
 * Converts between pad button names and SDL's button numbers through one list, where a name's
 * index is its number.
 */
#include "engine/input/PadButtonNames.h"

#include <SDL_gamecontroller.h>

#include <algorithm>
#include <cctype>

namespace engine {

const std::vector<std::string>& padButtonNames() {
    // Indexed by SDL_GameControllerButton.
    static const std::vector<std::string> names = {
        "a",
        "b",
        "x",
        "y",
        "back",
        "guide",
        "start",
        "left stick",
        "right stick",
        "left shoulder",
        "right shoulder",
        "dpad up",
        "dpad down",
        "dpad left",
        "dpad right",
    };
    // The last of the 15 names sits at index 14, so SDL's value for it must be 14 too.
    static_assert(SDL_CONTROLLER_BUTTON_DPAD_RIGHT == 14, "pad button names follow SDL's order");
    return names;
}

std::optional<int> padButtonFromName(std::string_view name) {
    std::string lower(name);
    // tolower is undefined for negative values, hence the unsigned char. "DPad Up" becomes "dpad
    // up" and is found at index 11.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto& names = padButtonNames();
    auto it = std::find(names.begin(), names.end(), lower);
    if (it == names.end()) return std::nullopt;
    return static_cast<int>(it - names.begin());
}

} // namespace engine
