#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The scancode (SDL_Scancode value) of a key name such as "w", "space", "left shift", "return",
/// "escape", "f11", "up", "[0]" (keypad 0) or "enter" (keypad enter); names are case-blind. Keys are
/// named by their place on a US keyboard, so "w" is the key above "s" on every layout.
std::optional<int> scancodeFromKeyName(std::string_view name);

/// The name scancodeFromKeyName takes for `scancode`, or "" for a key without one.
std::string keyNameOf(int scancode);

} // namespace engine
