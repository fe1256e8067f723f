// The main menu: loading it from disk with every panel (profile, daily reward and chest, spin wheel,
// shop and its preview stage, settings, characters, cross-promotion), as a player opening the game
// waits for it once the splash has gone.

#include "bench/GameScenes.h"
#include "bench/Harness.h"

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

#include <stdexcept>

namespace {

constexpr int kMainMenuScene = 1;

void mainMenu(bench::Context& ctx) {
    auto& scenes = bench::gameScenes();
    engine::World world;
    const auto load = bench::timeRuns(ctx.count(1, 1), ctx.count(10, 2), [&] {
        if (!scenes.loadSceneNow(kMainMenuScene)) throw std::runtime_error("the main menu did not load");
    });
    const auto run = bench::runFrames(world, ctx.count(60, 20), ctx.count(600, 60));
    ctx.report("menu/scene_load/median", load.median * 1e-3, "ms", bench::Target{1000.0});
    ctx.report("menu/idle_frame/median", run.frameUs.median * 1e-3, "ms");
    ctx.report("menu/objects", static_cast<double>(world.objectCount()), "objects");
    scenes.reset();
}

const bench::Registrar registerMenu("menu/main_menu", mainMenu);

} // namespace
