#pragma once

#include <optional>
#include <string_view>

namespace engine {

/// The kind of device the player used last; the hints and the on-screen controls follow it.
enum class InputDevice { Keyboard, Mouse, Gamepad, Touch };

/// "keyboard", "mouse", "gamepad" or "touch".
std::string_view inputDeviceName(InputDevice device);
/// The device of one of those names (case matters), or nothing.
std::optional<InputDevice> inputDeviceFromName(std::string_view name);

} // namespace engine
