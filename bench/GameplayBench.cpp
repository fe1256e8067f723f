// The gameplay scene: loading it from disk with all 50 level objects, and an idle frame of the HUD
// and the game manager once the level is set up.

#include "bench/GameScenes.h"
#include "bench/Harness.h"

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

#include <stdexcept>

namespace {

constexpr int kGameplayScene = 3;

void gameplay(bench::Context& ctx) {
    auto& scenes = bench::gameScenes();
    engine::World world;
    // The first load also synthesises the sound table once for the process; the figure is the
    // scene's own load after that, as every later visit of the level pays.
    const auto load = bench::timeRuns(ctx.count(1, 1), ctx.count(10, 2), [&] {
        if (!scenes.loadSceneNow(kGameplayScene)) throw std::runtime_error("the gameplay scene did not load");
    });
    const auto run = bench::runFrames(world, ctx.count(120, 30), ctx.count(1200, 120));
    ctx.report("gameplay/scene_load/median", load.median * 1e-3, "ms", bench::Target{150.0});
    ctx.report("gameplay/hud_idle_frame/median", run.frameUs.median * 1e-3, "ms", bench::Target{0.1});
    ctx.report("gameplay/hud_idle_frame/p99", run.frameUs.p99 * 1e-3, "ms");
    ctx.report("gameplay/objects", static_cast<double>(world.objectCount()), "objects");
    scenes.reset();
}

const bench::Registrar registerGameplay("gameplay/scene_and_idle_frame", gameplay);

} // namespace
