// The orbit camera keeping the character in view in two real levels of map 0: level 1 in the
// apartment (the player starts with a wall behind) and level 5 on the farm (open, with fences, trees
// and animals about). The casts of one frame, the frame with and without them, and how smoothly the
// camera comes in and out while the orbit turns round the spawn.

#include "bench/GameScenes.h"
#include "bench/Harness.h"

#include "engine/core/World.h"
#include "engine/packages/FreeLookCamera.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/B_Timer.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kGameplayScene = 3;

void step(engine::World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.frame(bench::kFrameTime);
}

// Where the orbit puts the camera at `yawDegrees` (the camera's own formula, undamped).
glm::vec3 orbitPoint(const engine::FreeLookCamera& cam, const glm::vec3& target, float yawDegrees) {
    const float y = glm::radians(yawDegrees);
    const float p = glm::radians(cam.pitch);
    const glm::vec3 back(-std::sin(y) * std::cos(p), std::sin(p), -std::cos(y) * std::cos(p));
    return target + back * cam.radius + glm::vec3(0.0f, cam.height, 0.0f);
}

void keepInView(bench::Context& ctx, int levelId, const std::string& name) {
    auto& scenes = bench::gameScenes();
    engine::World world;
    AppController::SelectedEnvironment = 0;
    AppController::SelectedLevelId = levelId;
    PlayerSelManager::SelectedPlayerNum = 0;
    world.system<engine::UiSystem>().setDrawEveryFrame(false);
    if (!scenes.loadSceneNow(kGameplayScene)) throw std::runtime_error("the gameplay scene did not load");
    step(world, 90); // the player spawns after the place's one-second delay
    GameManager* gm = GameManager::Instance.get();
    engine::GameObject* camObject = world.find("PlayerFollowCam");
    auto* cam = camObject ? camObject->getComponent<engine::FreeLookCamera>() : nullptr;
    engine::GameObject* player = gm ? gm->ActivePlayer.get() : nullptr;
    if (!cam || !player || !cam->avoidObstacles)
        throw std::runtime_error("the level has no player or no orbit camera keeping it in view");
    // Held in play at the spawn: nobody ends the level, the camera stays on the player.
    gm->_isGameRunning = true;
    if (B_Timer* timer = B_Timer::instance.get()) timer->_time = 999.0f;

    auto& physics = world.system<engine::PhysicsWorld>();
    const glm::vec3 ground = player->transform().position();
    const glm::vec3 focus = ground + glm::vec3(0.0f, cam->focusHeight, 0.0f);
    float yaw = 0.0f;
    float sink = 0.0f;
    const auto casts = bench::timeRuns(ctx.count(100, 10), ctx.count(5000, 200), [&] {
        yaw = std::fmod(yaw + 0.73f, 360.0f); // all round the spawn, the wall side included
        sink += cam->clearDistance(physics, ground, focus, orbitPoint(*cam, ground, yaw));
    });
    if (!(sink > 0.0f)) throw std::runtime_error("the casts found no room at all");

    // The orbit turning at 180 degrees a second, with and without keeping the player in view: blocks
    // of a second each way in turn, so the level's own activity weighs on both alike.
    cam->clearAxisNames();
    cam->xAxisValue = 3.0f / cam->xAxisSpeed;
    step(world, ctx.count(60, 10));
    std::vector<double> onUs, offUs;
    for (int block = 0; block < ctx.count(20, 2); ++block) {
        cam->avoidObstacles = block % 2 == 0;
        auto& into = cam->avoidObstacles ? onUs : offUs;
        step(world, 1); // the switch itself is not measured
        for (int i = 0; i < 60; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            world.frame(bench::kFrameTime);
            into.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    const bench::Summary on = bench::summarize(onUs), off = bench::summarize(offUs);

    // How it moves: the distance it keeps, frame by frame, over five turns round the spawn.
    cam->avoidObstacles = true;
    float largestStep = 0.0f;
    int reversals = 0;
    float last = cam->distance, lastChange = 0.0f;
    const int sweep = ctx.count(600, 120);
    int heldIn = 0;
    for (int i = 0; i < sweep; ++i) {
        step(world, 1);
        const float change = cam->distance - last;
        largestStep = std::max(largestStep, std::abs(change));
        if (std::abs(change) > 1e-3f && change * lastChange < 0.0f) ++reversals;
        if (std::abs(change) > 1e-3f) lastChange = change;
        if (cam->obstructed) ++heldIn;
        last = cam->distance;
    }

    ctx.report("camera/" + name + "/casts/median", casts.median, "us", bench::Target{20.0});
    ctx.report("camera/" + name + "/casts/p99", casts.p99, "us");
    ctx.report("camera/" + name + "/frame_on/median", on.median * 1e-3, "ms");
    ctx.report("camera/" + name + "/frame_off/median", off.median * 1e-3, "ms");
    ctx.report("camera/" + name + "/held_in", 100.0 * heldIn / sweep, "% of frames");
    ctx.report("camera/" + name + "/largest_step", largestStep, "m/frame");
    ctx.report("camera/" + name + "/in_out_turns", reversals * 600.0 / sweep, "per 10 s");
    scenes.reset();
}

const bench::Registrar registerApartment("camera/keep_in_view_apartment",
                                         [](bench::Context& c) { keepInView(c, 0, "apartment"); });
const bench::Registrar registerFarm("camera/keep_in_view_farm", [](bench::Context& c) { keepInView(c, 4, "farm"); });

} // namespace
