#pragma once

#include "app/CommandLine.h"
#include "app/GameLoop.h"

namespace app {

/// Runs without a window at the fixed frame time, as fast as the machine allows: the scenario if one
/// is given, else the start scene until --frames/--seconds run out or SIGINT/SIGTERM arrives.
int runHeadless(GameLoop& loop, const Options& options);

} // namespace app
