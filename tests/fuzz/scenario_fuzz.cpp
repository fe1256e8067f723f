// Scenario scripts from arbitrary bytes: every line is read and checked, nothing is run (running
// would load scenes, far too slow for fuzzing).
#include "app/GameLoop.h"
#include "app/ScenarioRunner.h"
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static app::GameLoop* loop = [] {
        engine::Log::setStderrLevel(engine::LogLevel::Error);
        return new app::GameLoop(); // kept for the whole run, as the game keeps its loop
    }();
    std::ostringstream out;
    std::ostringstream err;
    app::ScenarioRunner runner(*loop, 1.0 / 60.0, out, err);
    runner.check(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.scn");
    engine::Log::clearHistory();
    return 0;
}
