#include "app/App.h"

#include "app/Bot.h"
#include "app/HeadlessLoop.h"
#include "app/ScenarioRunner.h"
#include "app/StateHash.h"
#include "app/WindowLoop.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/InputPlayback.h"
#include "engine/input/InputRecording.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/packages/AdNetwork.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/LocalDateTime.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/AssetValidator.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "game/GameRegistry.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"
#include "game/GameSCripts/ReplayManager.h"


#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace app {
namespace {

// Headless runs are reproducible unless --seed says otherwise.
constexpr uint64_t kHeadlessSeed = 20240601;

uint64_t chooseSeed(const Options& o) {
    if (o.seed) return *o.seed;
    if (o.headless) return kHeadlessSeed;
    return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// Loads every scene of the build list in turn and rebakes the mesh cache of each of its surfaces.
int bakeNavMeshes() {
    auto& scenes = engine::SceneManager::instance();
    engine::AudioSystem::configure(engine::AudioSystem::Backend::Null);
    scenes.setDeterministic(true);
    GameLoop loop;
    int baked = 0;
    for (int i = 0; i < scenes.sceneCount(); ++i) {
        if (!scenes.loadSceneNow(i)) return 1;
        loop.frame(0.0f); // surfaces go live with the scene's first frame
        baked += engine::NavigationSystem::bakeAllInScene(loop.world(), true);
    }
    std::cout << baked << " navigation meshes baked\n";
    scenes.reset();
    return 0;
}

// Plays a recorded run as it was played (its level, seed, saved state, input and frame times) and
// checks that it ends in the recorded state: 0 the same, 1 otherwise, 2 for a file it cannot play.
int playRecording(GameLoop& loop, const Options& o) {
    std::string error;
    auto recording = engine::InputRecording::load(o.replay, error, ReplayManager::GameStamp());
    if (!recording) {
        std::cerr << "tinyhavoc: --replay: " << error << '\n';
        return 2;
    }
    const std::string recorded = recording->metaOr("hash");
    // The run's own date and time, unless the command line gives one: ads and rewards read the clock.
    if (!o.fakeNow)
        if (const auto start = engine::LocalDateTime::parse(recording->metaOr("now"))) {
            const double base = engine::Time::unscaledTime();
            engine::LocalDateTime::setFakeNow(*start, [base] { return engine::Time::unscaledTime() - base; });
        }
    // Drawn as the run was, since a window's run poses the characters' parts and a headless one does not.
    const bool posed = recording->metaOr("posed", "0") == "1";
    loop.world().system<engine::AnimationSystem>().setPoseParts(posed);
    loop.world().system<engine::UiSystem>().setDrawEveryFrame(posed);
    // A level loaded at once kept the game's numbers from its start: they start from its seed again.
    if (const std::string seed = recording->metaOr("session-seed"); !seed.empty()) try {
            engine::Random::seed(std::stoull(seed));
        } catch (const std::exception&) {
            std::cerr << "tinyhavoc: --replay: the recording's seed is unreadable\n";
            return 2;
        }
    ReplayManager::PrepareCheck(std::move(*recording));
    if (!loadStartScene(o)) return 1;
    while (!loop.quitRequested())
        if (const engine::InputPlayback* playback = engine::InputPlayback::active(); playback && !playback->finished())
            loop.frame(static_cast<float>(o.frameTime)); // the loop takes the recorded frame time
        else
            break;
    const uint64_t hash = StateHash::of(loop.world());
    std::cout << StateHash::line(hash) << std::endl;
    char hex[20];
    std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(hash));
    if (recorded.empty()) {
        std::cout << "replay: the recording holds no end state to check against" << std::endl;
        return 1;
    }
    if (recorded != hex) {
        std::cout << "replay: the end state differs from the recording's (" << recorded << ")" << std::endl;
        return 1;
    }
    std::cout << "replay: the end state matches the recording" << std::endl;
    return 0;
}

int session(const Options& o) {
    engine::registerEngineComponents();
    registerGameComponents();
    if (o.validateAssets) // the game's whole folder, so every game type must be placed somewhere too
        return engine::AssetValidator::validateAll(std::cout, {.requirePlacement = true}) == 0 ? 0 : 1;

    auto& scenes = engine::SceneManager::instance();
    if (!scenes.loadBuildList()) return 1; // logged with the reason
    if (o.bakeNavmesh) return bakeNavMeshes();
    scenes.setDeterministic(o.headless);

    if (o.adsFill) engine::AdNetwork::setFillOverride(o.adsFill); // read by the network as it loads
    if (o.map) AppController::SelectedEnvironment = *o.map;
    if (o.level) AppController::SelectedLevelId = *o.level;
    if (o.player) PlayerSelManager::SelectedPlayerNum = *o.player;
    // Headless runs have no sound device; --audio-out mixes everything into a file instead.
    if (!o.audioOut.empty())
        engine::AudioSystem::configure(engine::AudioSystem::Backend::Wave, o.audioOut.string());
    else if (o.headless)
        engine::AudioSystem::configure(engine::AudioSystem::Backend::Null);

    GameLoop loop;
    // Each run keeps its end state with its recording, for a later playback to be checked against.
    ReplayManager::StateHasher = [&loop] { return StateHash::of(loop.world()); };
    // The autopilot is a system of the loop's World, so every loop (and a scenario) runs it.
    if (o.bot) loop.world().system<Bot>().setEnabled(true);
    if (o.fakeNow) {
        // Checked by the parser; starts now and runs with unscaled game time.
        const double base = engine::Time::unscaledTime();
        const auto start = *engine::LocalDateTime::parseFakeNowArgument(*o.fakeNow);
        engine::LocalDateTime::setFakeNow(start, [base] { return engine::Time::unscaledTime() - base; });
        engine::Log::info("The clock starts at " + start.format());
    }
    if (!o.replay.empty()) {
        const int status = playRecording(loop, o);
        ReplayManager::StateHasher = nullptr;
        scenes.reset();
        return status;
    }
    const int status = o.headless ? runHeadless(loop, o) : runWindow(loop, o);
    // However the run ended (its time up, the window closed, a signal): one line to judge it by.
    if (o.bot) engine::Log::info(loop.world().system<Bot>().summary());
    if (o.stateHash) std::cout << StateHash::line(StateHash::of(loop.world())) << std::endl;
    // Background loads refer to the World; drop them before it goes.
    ReplayManager::StateHasher = nullptr;
    scenes.reset();
    return status;
}

} // namespace

int runScenario(GameLoop& loop, const Options& options) {
    ScenarioRunner runner(loop, options.frameTime, std::cout, std::cerr);
    return runner.runFile(options.scenario);
}

bool loadStartScene(const Options& options) {
    const int index = options.startScene();
    if (engine::SceneManager::instance().loadSceneNow(index)) return true;
    std::cerr << "tinyhavoc: scene " << index << " could not be loaded (see the log)\n";
    return false;
}

int64_t frameBudget(const Options& options, double frameTime) {
    int64_t budget = -1;
    if (options.frames) budget = *options.frames;
    if (options.seconds) {
        // A tiny frame time can make the count overflow: held at the largest count instead.
        const double frames = std::round(*options.seconds / frameTime);
        const int64_t bySeconds = frames < 9.2e18 ? static_cast<int64_t>(frames) : INT64_MAX;
        budget = budget < 0 ? bySeconds : std::min(budget, bySeconds);
    }
    return budget;
}

int runApp(int argc, char** argv) {
    const ParseResult parsed = parseCommandLine(argc, argv);
    if (!parsed.ok()) {
        std::cerr << "tinyhavoc: " << parsed.error << '\n';
        return 2;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::cout << usageText();
        return 0;
    }
    if (!o.assets.empty()) {
        std::error_code ec; // an unreadable path is bad usage too, not a crash
        if (!std::filesystem::is_directory(o.assets, ec)) {
            std::cerr << "tinyhavoc: --assets: no folder " << o.assets << (ec ? " (" + ec.message() + ")" : "")
                      << '\n';
            return 2;
        }
        engine::Assets::setRoot(o.assets);
    }
    if (o.verbose) engine::Log::setStderrLevel(engine::LogLevel::Debug);

    engine::DataDirectory::set(o.dataDir);
    engine::Log::openFile(o.dataDir / "tinyhavoc.log");
    auto& prefs = engine::PrefsStore::instance();
    prefs.open(o.dataDir / "prefs.db");
    const uint64_t seed = chooseSeed(o);
    engine::Random::seed(seed);
    ReplayManager::SessionSeed = seed;
    engine::Log::info(std::string("Tiny Havoc starting") + (o.headless ? " headless" : "") + ", seed " +
                      std::to_string(seed) + ", data in " + o.dataDir.string());

    const int status = session(o);

    prefs.flush();
    engine::Log::info("Tiny Havoc exiting with status " + std::to_string(status));
    engine::Log::openFile({});
    return status;
}

} // namespace app
