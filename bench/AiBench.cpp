// The AI in a real baby-side level: the whole frame (game logic, physics, navigation, animation)
// with the level's four humans patrolling and chasing and a squad of extra babies roaming, carrying
// and knocking props over; how it grows with the squad; and the speed of the same level headless.

#include "bench/GameScenes.h"
#include "bench/Harness.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "game/Enemies/EnemyCollectiveController.h"
#include "game/Enemies/GrimanceMovement.h"
#include "game/Enemies/HumansAttack.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/B_Timer.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace {

constexpr int kGameplayScene = 3;
constexpr int kFarmLevel = 4; // map 0, level 5: the farm

struct Run {
    bench::Summary frameUs;
    int humans = 0;
    int babies = 0;
};

void step(engine::World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.frame(bench::kFrameTime);
}

// Keeps the level in play: no clock running out, and no catch ending it (the humans still chase).
void keepRunning() {
    if (GameManager* gm = GameManager::Instance.get()) gm->_isGameRunning = true;
    if (B_Timer* timer = B_Timer::instance.get()) timer->_time = 999.0f;
}

// Where the level is played: in a window the characters' parts are posed every frame; a headless
// run leaves them be. Neither draws here (the renderer and the UI have benches of their own).
enum class Played { Windowed, Headless };

Run level(engine::World& world, int extraBabies, int warmup, int frames, Played played = Played::Windowed,
          float dt = bench::kFrameTime, bool humans = true) {
    auto& scenes = engine::SceneManager::instance();
    engine::Random::seed(11);
    AppController::SelectedEnvironment = 0;
    AppController::SelectedLevelId = kFarmLevel;
    PlayerSelManager::SelectedPlayerNum = 0;
    // The HUD is laid out when asked, not drawn.
    world.system<engine::UiSystem>().setDrawEveryFrame(false);
    world.system<engine::AnimationSystem>().setPoseParts(played == Played::Windowed);
    if (!scenes.loadSceneNow(kGameplayScene)) throw std::runtime_error("the gameplay scene did not load");
    step(world, 120); // the spawn delay, the player, the level's own extra babies
    GameManager* gm = GameManager::Instance.get();
    EnemyCollectiveController* squad = EnemyCollectiveController::Instance.get();
    if (!gm || !gm->ActivePlayer || !squad) throw std::runtime_error("the level did not set up its player and squad");

    // Exactly `extraBabies` babies, spread over the mesh around the player.
    for (engine::GameObject* b : world.findAllWithTag("ExtraBaby")) world.destroy(b);
    step(world, 1);
    auto& nav = world.system<engine::NavigationSystem>();
    const glm::vec3 centre = gm->ActivePlayer->transform().position();
    std::vector<engine::Handle<engine::GameObject>> points{gm->ActivePlayer};
    while (static_cast<int>(points.size()) <= extraBabies) {
        const glm::vec3 p = centre + engine::Random::insideUnitSphere() * 14.0f;
        if (auto hit = nav.samplePosition(p, 3.0f)) {
            engine::GameObject* point = world.createObject("BenchSpawn");
            point->transform().setPosition(hit->position);
            points.emplace_back(point);
        }
    }
    squad->SpawnEnemies(points);
    step(world, static_cast<int>(extraBabies * 0.1f * 60.0f) + 30);

    Run run;
    for (auto* attack : world.findObjectsOfType<HumansAttack>()) attack->setEnabled(false);
    for (auto* human : world.findObjectsOfType<GrimanceMovement>()) {
        if (!humans) human->setEnabled(false);
        run.humans += human->enabled() ? 1 : 0;
    }
    run.babies = static_cast<int>(world.findAllWithTag("ExtraBaby").size());

    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < warmup + frames; ++i) {
        keepRunning();
        const auto t0 = std::chrono::steady_clock::now();
        world.frame(dt);
        const auto t1 = std::chrono::steady_clock::now();
        if (i >= warmup) samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    run.frameUs = bench::summarize(std::move(samples));
    return run;
}

void ai(bench::Context& ctx) {
    auto& scenes = bench::gameScenes();
    engine::World world;

    const Run six = level(world, 6, ctx.count(120, 30), ctx.count(1800, 180));
    ctx.report("ai/level_6_babies_4_humans/frame_median", six.frameUs.median * 1e-3, "ms", bench::Target{1.0});
    ctx.report("ai/level_6_babies_4_humans/frame_p99", six.frameUs.p99 * 1e-3, "ms");
    ctx.report("ai/level_6_babies_4_humans/humans_chasing", six.humans, "humans");
    // The same level as `tinyhavoc --headless` plays it, at its default 1/60 s frames and at 0.1 s
    // frames (five physics steps and one update a frame).
    const Run headless = level(world, 6, ctx.count(120, 30), ctx.count(1800, 180), Played::Headless);
    ctx.report("ai/level_6_babies_4_humans/headless_speed", bench::kFrameTime / (headless.frameUs.mean * 1e-6),
               "x real time", bench::Target{300.0, false});
    const Run coarse = level(world, 6, ctx.count(30, 10), ctx.count(600, 60), Played::Headless, 0.1f);
    ctx.report("ai/level_6_babies_4_humans/headless_speed_0.1s_frames", 0.1 / (coarse.frameUs.mean * 1e-6), "x real time",
               bench::Target{300.0, false});
    // The same level with no extra babies and the humans standing: what the AI itself adds.
    const Run none = level(world, 0, ctx.count(60, 20), ctx.count(900, 60), Played::Windowed, bench::kFrameTime, false);
    ctx.report("ai/level_without_ai/frame_median", none.frameUs.median * 1e-3, "ms");
    for (int n : {10, 50, 200}) {
        const Run r = level(world, n, ctx.count(60, 20), ctx.count(600, 60));
        const std::string name = "ai/level_" + std::to_string(n) + "_babies/frame_median";
        ctx.report(name, r.frameUs.median * 1e-3, "ms", n == 200 ? std::optional(bench::Target{5.0}) : std::nullopt);
    }
    scenes.reset();
    AppController::ResetStatics();
}

const bench::Registrar registerAi("ai/baby_side_level", ai);

} // namespace
