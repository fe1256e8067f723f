#pragma once

#include "app/CommandLine.h"
#include "app/GameLoop.h"

#include <functional>

union SDL_Event;

namespace app {

/// Sees one SDL event; returns true to take it, so handlers added later do not see it.
using EventHandler = std::function<bool(const SDL_Event&)>;

/// Adds a handler for the window's events (keys, text, mouse, touch, controllers, resizes, quit),
/// called in the order handlers were added, between frames. The window's own shortcuts (F11 and
/// Alt+Enter for fullscreen, F3 for the debug view) never reach them. Returns an id for
/// removeEventHandler. Add handlers before or during runWindow; they stay for later runs.
int addEventHandler(EventHandler handler);
void removeEventHandler(int id);

/// Opens the 1280×720 "Tiny Havoc" window with an OpenGL 3.3 core context, attaches it to the
/// World's Renderer and runs the game at the display's pace: the scenario if one is given (at the
/// fixed frame time, still drawn), else the start scene until the window closes or --frames/--seconds
/// run out. F11 and Alt+Enter toggle fullscreen, remembered in <config-dir>/window.json; F3 toggles
/// the debug view (physics lines, frame figures). Vertical sync follows QualitySettings::vSyncCount.
/// --screenshot FILE --at S writes the finished picture (scene and UI) of the first frame at or after
/// S seconds of unscaled game time, then quits.
/// The environment variable TH_RENDER_DEMO="<scene file under the assets folder>[,sky=<name>]
/// [,quality=<0..5>]" starts that scene instead, with a hand-made HUD over it: the renderer's own
/// test scene (scenes/render_demo.json).
/// Returns 1 with one line on stderr when no window or context can be made.
int runWindow(GameLoop& loop, const Options& options);

} // namespace app
