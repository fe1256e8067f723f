#pragma once

#include "app/CommandLine.h"
#include "app/GameLoop.h"

namespace app {

/// Opens the 1280×720 "Tiny Havoc" window with an OpenGL 3.3 core context and runs the game at the
/// display's pace: the scenario if one is given (at the fixed frame time, still drawn), else the
/// start scene until the window closes or --frames/--seconds run out. F11 and Alt+Enter toggle
/// fullscreen, remembered in <config-dir>/window.json. --screenshot FILE --at S writes the picture
/// of the first frame at or after S seconds of unscaled game time, then quits.
/// Returns 1 with one line on stderr when no window or context can be made.
int runWindow(GameLoop& loop, const Options& options);

} // namespace app
