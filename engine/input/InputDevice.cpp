/*
 * Translates between device values and their lower-case names by searching one small table in
 * either direction, so both functions agree on the spelling.
 */
#include "engine/input/InputDevice.h"

#include <array>
#include <utility>

namespace engine {
namespace {

constexpr std::array<std::pair<InputDevice, std::string_view>, 4> kNames = {{
    {InputDevice::Keyboard, "keyboard"},
    {InputDevice::Mouse, "mouse"},
    {InputDevice::Gamepad, "gamepad"},
    {InputDevice::Touch, "touch"},
}};

} // namespace

std::string_view inputDeviceName(InputDevice device) {
    for (const auto& [d, name] : kNames)
        if (d == device) return name;
    // Reached only by a value without a row in kNames.
    return "keyboard";
}

std::optional<InputDevice> inputDeviceFromName(std::string_view name) {
    for (const auto& [d, n] : kNames)
        if (n == name) return d;
    return std::nullopt;
}

} // namespace engine
