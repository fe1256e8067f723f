/*
 * Supplies the rows that tie keys, mouse and pad inputs to named axes and buttons. The two default
 * functions hold the shipped tables, each built on its first call and constant from then on.
 * InputMap copies them at construction and reset, and the two short functions at the end return
 * those copies, so a rebind shows there and never in the defaults.
 */
#include "engine/input/InputBindings.h"

#include "engine/input/InputMap.h"

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>

namespace engine {

const std::vector<AxisBinding>& defaultAxisBindings() {
    // SDL's stick y grows downwards, so both y rows carry -1: a stick pushed up reads negative and
    // comes out positive.
    static const std::vector<AxisBinding> axes = {
        {"Horizontal", {SDL_SCANCODE_A, SDL_SCANCODE_LEFT}, {SDL_SCANCODE_D, SDL_SCANCODE_RIGHT},
         SDL_CONTROLLER_AXIS_LEFTX, 1.0f, AxisBinding::Mouse::None},
        {"Vertical", {SDL_SCANCODE_S, SDL_SCANCODE_DOWN}, {SDL_SCANCODE_W, SDL_SCANCODE_UP},
         SDL_CONTROLLER_AXIS_LEFTY, -1.0f, AxisBinding::Mouse::None},
        {"Mouse X", {}, {}, SDL_CONTROLLER_AXIS_RIGHTX, 1.0f, AxisBinding::Mouse::X},
        {"Mouse Y", {}, {}, SDL_CONTROLLER_AXIS_RIGHTY, -1.0f, AxisBinding::Mouse::Y},
    };
    return axes;
}

const std::vector<ButtonBinding>& defaultButtonBindings() {
    // Empty key slots are 0, but empty mouse and pad slots are -1, because 0 there means the left
    // button or pad A. Row order matters: InputMap::isDefault compares rows by position.
    static const std::vector<ButtonBinding> buttons = {
        {"Fire1", {SDL_SCANCODE_LCTRL, 0}, 0, {SDL_CONTROLLER_BUTTON_A, -1}},
        {"Fire2", {SDL_SCANCODE_LALT, 0}, 1, {SDL_CONTROLLER_BUTTON_Y, -1}},
        {"Fire3", {SDL_SCANCODE_LSHIFT, 0}, 2, {SDL_CONTROLLER_BUTTON_X, -1}},
        {"Jump", {SDL_SCANCODE_SPACE, 0}, -1, {SDL_CONTROLLER_BUTTON_A, -1}},
        {"Submit", {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}, -1, {SDL_CONTROLLER_BUTTON_A, -1}},
        {"Cancel", {SDL_SCANCODE_ESCAPE, 0}, -1, {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_START}},
        // The level's actions, kept off the mouse: a click on the HUD or a camera drag must not fire them.
        {"Attack", {SDL_SCANCODE_F, SDL_SCANCODE_RCTRL}, -1, {SDL_CONTROLLER_BUTTON_X, -1}},
        {"Jetpack", {SDL_SCANCODE_Q, 0}, -1, {SDL_CONTROLLER_BUTTON_Y, -1}},
        {"Boost", {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT}, -1, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, -1}},
        {"Vanish", {SDL_SCANCODE_E, 0}, -1, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, -1}},
    };
    return buttons;
}

const std::vector<AxisBinding>& axisBindings() { return InputMap::current().axes(); }
const std::vector<ButtonBinding>& buttonBindings() { return InputMap::current().buttons(); }

} // namespace engine
