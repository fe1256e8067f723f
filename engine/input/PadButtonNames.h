#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The SDL_GameControllerButton of a gamepad button name: "a", "b", "x", "y", "back", "guide",
/// "start", "left stick", "right stick", "left shoulder", "right shoulder", "dpad up", "dpad down",
/// "dpad left", "dpad right" (the buttons by their place on an Xbox-style pad); case-blind.
std::optional<int> padButtonFromName(std::string_view name);

/// Every name padButtonFromName takes, in button order.
const std::vector<std::string>& padButtonNames();

} // namespace engine
