#pragma once

// The steps the four intros share: sounds, animator triggers, the HUD's fade and count-in, and the
// hand-over to play. Each helper logs a missing piece once and goes on, so a broken set still ends
// with the level running.

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <string>

class UIManager;

namespace IntroSupport {

/// Plays a named sound through the audio manager (nothing when there is none).
void Sound(const char* name);
/// Sets `trigger` on `anim`; an unset animator is logged once under `who.field`.
void Trigger(const engine::Handle<engine::Animator>& anim, const char* trigger, const std::string& who,
             const char* field);
/// Sets `object` active or inactive; an unset reference is logged once under `who.field`.
void SetActive(const engine::Handle<engine::GameObject>& object, bool active, const std::string& who,
               const char* field);
/// The registered HUD, or nullptr (logged once for `who`).
UIManager* Hud(const std::string& who);
/// Shows or hides the HUD's full-screen fade.
void Fade(bool show, const std::string& who);
/// Shows or hides the HUD's count-in panel.
void CountIn(bool show, const std::string& who);
/// Shows the in-play HUD and the controls of the side chosen now (`AppController.SelectedEnvironment`:
/// 0 the baby/goat controls, else the human ones), then sets the game manager's running flag.
void StartPlay(const std::string& who);
/// The ending of the beach, farm and house intros: fade out; 1 s; the set off; 2 s; fade in; 1 s;
/// count-in on; 4 s; off; `beforePlay` s; StartPlay; 1 s; the goat off. 9 s + `beforePlay` to play.
engine::Routine Ending(engine::Handle<engine::GameObject> set, engine::Handle<engine::GameObject> goat,
                       float beforePlay, std::string who);

/// A skipped intro's ending: the set away, no fade, the count-in for 4 s, StartPlay, then 1 s later
/// the goat off: the level starts as after the full ending.
engine::Routine SkipToCountIn(engine::Handle<engine::GameObject> set, engine::Handle<engine::GameObject> goat,
                              std::string who);

} // namespace IntroSupport
