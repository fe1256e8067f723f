#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace engine {

/// How one named axis is fed. Key pairs give -1/0/1 and are smoothed; a gamepad stick axis and the
/// mouse give analogue values that are used as they are.
struct AxisBinding {
    enum class Mouse { None, X, Y };
    std::string_view name;
    std::array<int, 2> negativeKeys{}; ///< scancodes; 0 = none
    std::array<int, 2> positiveKeys{};
    int padAxis = -1;                  ///< SDL_GameControllerAxis, -1 = none
    float padSign = 1.0f;              ///< -1 turns the stick's y (down) into up-is-positive
    Mouse mouse = Mouse::None;
};

/// The keys, mouse button and gamepad buttons that hold one named button.
struct ButtonBinding {
    std::string_view name;
    std::array<int, 2> keys{};          ///< scancodes; 0 = none
    int mouseButton = -1;               ///< 0 left, 1 right, 2 middle; -1 none
    std::array<int, 2> padButtons{-1, -1}; ///< SDL_GameControllerButton, -1 = none
};

/// The game's axes as shipped: Horizontal, Vertical, Mouse X, Mouse Y.
const std::vector<AxisBinding>& defaultAxisBindings();
/// The game's buttons as shipped: Fire1, Fire2, Fire3, Jump, Submit, Cancel, and the level's Attack,
/// Jetpack, Boost and Vanish.
const std::vector<ButtonBinding>& defaultButtonBindings();

/// The axes as bound now (InputMap::current(), the defaults unless the player remapped them).
const std::vector<AxisBinding>& axisBindings();
/// The buttons as bound now, in the order of defaultButtonBindings().
const std::vector<ButtonBinding>& buttonBindings();

} // namespace engine
