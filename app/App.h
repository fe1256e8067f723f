#pragma once

#include "app/CommandLine.h"
#include "app/GameLoop.h"

namespace app {

/// The whole executable: parses the command line, sets up data folder, log, prefs, random seed and
/// the component registry, then runs the headless or the window loop. Returns the exit status.
int runApp(int argc, char** argv);

// Shared by the two loops.

/// Runs --scenario FILE on `loop` at the fixed frame time; its exit status.
int runScenario(GameLoop& loop, const Options& options);
/// Loads the scene a run without a scenario starts at (0, or 3 with --map/--level/--player).
bool loadStartScene(const Options& options);
/// Frames left under --frames/--seconds, or -1 when neither limits the run. `frameTime` turns seconds
/// into frames for the fixed-step headless loop.
int64_t frameBudget(const Options& options, double frameTime);

} // namespace app
