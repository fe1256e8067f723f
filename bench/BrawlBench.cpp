// A brawl frame: map 4's finale in the playground's ring with eight fighters (the player's and seven
// rivals), their ragdoll bones following the animation and, every half second, one of them knocked
// down into its ragdoll and standing up again. The whole frame of logic and physics (animation
// posing included, nothing drawn).

#include "bench/GameScenes.h"
#include "bench/Harness.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "game/Brawl/BrawlStage.h"
#include "game/Brawl/BrawlerAI.h"
#include "game/Brawl/HitController.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/B_Timer.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace {

// Times whole frames of a crowded fight, with nothing but the world's own frame inside the clock.
// The registrar at the end enters brawl() in the harness's registry during static initialisation.
// brawl() picks the map and level before loading the scene, lets it settle, tops up the ring and
// collects the fighters once. Its loop then keeps the game in play, knocks a fighter down at
// intervals, times the frame and tracks who is down.
constexpr int kGameplayScene = 3;
constexpr int kBrawlMap = 4;
// Level ids count from zero, so 9 is the tenth level.
constexpr int kBrawlLevel = 9;
constexpr int kFighters = 8;
constexpr int kKnockEvery = 30; // frames

// Runs ahead of every measured frame, so the countdown is refilled before it can run out and end
// the play.
void keepRunning() {
    if (GameManager* gm = GameManager::Instance.get()) gm->_isGameRunning = true;
    if (B_Timer* timer = B_Timer::instance.get()) timer->_time = 999.0f;
}

// Knocks the next standing fighter down with a hit on its hips, as a punch would.
void knockOne(std::vector<HitController*>& fighters, size_t& next) {
    // `next` lives in the caller, so successive calls go round the list: with 8 fighters, 7 picks
    // the last and 8 wraps to the first. Bounding the tries ends the search when everybody is
    // down.
    for (size_t tries = 0; tries < fighters.size(); ++tries) {
        HitController* h = fighters[next++ % fighters.size()];
        if (h->IsDead() || h->hitBodyParts.empty() || !h->hitBodyParts.front()) continue;
        engine::GameObject* hips = h->hitBodyParts.front().get();
        h->TakeHit(hips, hips->transform().position(), {0.0f, 0.2f, 1.0f}, 1);
        return;
    }
}

void brawl(bench::Context& ctx) {
    auto& scenes = bench::gameScenes();
    engine::World world;
    engine::Random::seed(5);
    AppController::SelectedEnvironment = kBrawlMap;
    AppController::SelectedLevelId = kBrawlLevel;
    PlayerSelManager::SelectedPlayerNum = 0;
    world.system<engine::UiSystem>().setDrawEveryFrame(false);
    world.system<engine::AnimationSystem>().setPoseParts(true);
    if (!scenes.loadSceneNow(kGameplayScene)) throw std::runtime_error("the gameplay scene did not load");
    // 120 frames are two simulated seconds, enough for the delayed spawn of the player.
    for (int i = 0; i < 120; ++i) world.frame(bench::kFrameTime);

    BrawlStage* stage = world.findObjectOfType<BrawlStage>();
    if (!stage || !stage->RingCentre) throw std::runtime_error("no brawl stage on map 4's last level");
    // About a million, against at most 64 knocks from the loop below (1920 frames / 30).
    stage->knockdownsToOut = 1 << 20; // the fight goes on for the whole bench
    stage->knockdownsToLose = 1 << 20;
    const glm::vec3 centre = stage->RingCentre->transform().position();
    // The player takes one place: with 3 opponents already there, 8 - 1 - 3 = 4 are added. Zero or
    // less adds nobody.
    const int more = kFighters - 1 - stage->OpponentCount();
    for (int i = 0; i < more; ++i) {
        engine::GameObject* extra = engine::Instantiate::fromTemplate(i % 2 ? "templates/brawl/RivalJuliea.json"
                                                                             : "templates/brawl/RivalCarlas.json");
        if (!extra) throw std::runtime_error("no rival template");
        // Extras line up 2.5 m apart: x offsets of -2.5, 0, 2.5 and so on.
        extra->transform().setPosition(centre + glm::vec3(-2.5f + 2.5f * static_cast<float>(i), 0.02f, 2.8f));
        extra->getComponent<BrawlerAI>()->foe = stage->PlayerFighter;
    }
    for (int i = 0; i < 30; ++i) world.frame(bench::kFrameTime);
    // Collected after the extras exist, so they are knocked and counted too.
    std::vector<HitController*> fighters = world.findObjectsOfType<HitController>();

    const int warmup = ctx.count(120, 30), frames = ctx.count(1800, 180);
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(frames));
    size_t next = 0;
    int downMost = 0;
    // The frame at which each fighter was first seen down, by index in `fighters`; -1 means
    // standing.
    std::vector<int> downSince(fighters.size(), -1);
    std::vector<double> downSeconds;
    for (int i = 0; i < warmup + frames; ++i) {
        keepRunning();
        if (i % kKnockEvery == 0) knockOne(fighters, next);
        const auto t0 = std::chrono::steady_clock::now();
        world.frame(bench::kFrameTime);
        const auto t1 = std::chrono::steady_clock::now();
        // Warm-up frames are knocked and tracked like the rest, but their times are dropped.
        if (i >= warmup) samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        int down = 0;
        for (size_t k = 0; k < fighters.size(); ++k) {
            // IsDead() means down here, not out for good: it turns false again on standing up.
            const bool isDown = fighters[k]->IsDead();
            down += isDown ? 1 : 0;
            if (isDown && downSince[k] < 0) downSince[k] = i;
            if (!isDown && downSince[k] >= 0) {
                // Down at frame 30 and up at 150 gives 120 / 60 = 2 s. A fighter still down when
                // the loop ends adds no figure.
                downSeconds.push_back((i - downSince[k]) * bench::kFrameTime);
                downSince[k] = -1;
            }
        }
        downMost = std::max(downMost, down);
    }
    const bench::Summary s = bench::summarize(std::move(samples));
    // Samples are in microseconds, hence the 1e-3 for milliseconds.
    ctx.report("brawl/8_fighters/frame_median", s.median * 1e-3, "ms", bench::Target{1.0});
    ctx.report("brawl/8_fighters/frame_p99", s.p99 * 1e-3, "ms");
    ctx.report("brawl/8_fighters/fighters", static_cast<double>(fighters.size()), "fighters");
    ctx.report("brawl/8_fighters/most_down_at_once", downMost, "ragdolls");
    // From the knock-down to the stand-up: the fall, the slide and the second lying still.
    ctx.report("brawl/8_fighters/down_seconds_median", bench::summarize(downSeconds).median, "s");
    // Done while the world still exists, and the static selection is cleared for the benchmarks
    // that follow in this process.
    scenes.reset();
    AppController::ResetStatics();
}

const bench::Registrar registerBrawl("brawl/eight_fighters", brawl);

} // namespace
