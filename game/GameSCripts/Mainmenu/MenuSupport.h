#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <string>
#include <string_view>

/// Small shared pieces of the menu screens: named sounds, showing objects, the text of numbers.
namespace menu {

/// Plays a sound of the audio manager by name; nothing (one logged line) when there is no manager.
void PlaySound(const std::string& name);
/// Stops a sound of the audio manager by name.
void StopSound(const std::string& name);
/// Shows or hides an object that may be missing (nothing happens then).
void SetActive(const engine::Handle<engine::GameObject>& object, bool active);
/// A float as the shortest text that reads back as the same float ("100", "0.5", "6").
std::string FloatText(float value);
/// The player's name as shown and stored: without control characters, line breaks or broken UTF-8,
/// trimmed of spaces and invisible format characters, cut at 16 characters as the player sees them
/// (an emoji sequence or a letter with its accents counts once), "Guest" when nothing is left.
std::string CleanPlayerName(std::string_view typed);

} // namespace menu
