#include "app/HeadlessLoop.h"

#include "app/App.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/ui/UiSystem.h"

#include <csignal>

namespace app {
namespace {

volatile std::sig_atomic_t g_stop = 0;

extern "C" void onStopSignal(int) { g_stop = 1; }

} // namespace

int runHeadless(GameLoop& loop, const Options& options) {
    // Nothing is seen here: the HUD is laid out when something asks (a press, a hit test), not drawn,
    // and the characters' parts are not posed (their animators still run their states and events).
    loop.world().system<engine::UiSystem>().setDrawEveryFrame(false);
    loop.world().system<engine::AnimationSystem>().setPoseParts(false);
    if (!options.scenario.empty()) return runScenario(loop, options);
    if (!loadStartScene(options)) return 1;

    // Without a limit the run ends on Ctrl-C or a kill; stop cleanly so the prefs are flushed.
    g_stop = 0;
    auto previousInt = std::signal(SIGINT, onStopSignal);
    auto previousTerm = std::signal(SIGTERM, onStopSignal);
    const float dt = static_cast<float>(options.frameTime);
    const int64_t budget = frameBudget(options, options.frameTime);
    for (int64_t n = 0; (budget < 0 || n < budget) && !loop.quitRequested(); ++n) {
        if (g_stop) {
            engine::Log::info("Stopping on a signal");
            break;
        }
        loop.frame(dt);
    }
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    return 0;
}

} // namespace app
