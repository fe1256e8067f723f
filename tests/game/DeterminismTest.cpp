/*
 * Plays one level under a fixed seed and a fixed clock and compares the "state hash" lines it
 * prints. One route feeds a scenario text to a runner inside this process; the other starts the
 * executable through the shell and reads back its redirected output. Both cut the output down to
 * its hash line, and the tests compare those lines as text. Plays in one process share singletons
 * and statics, so that route resets them before and after a play. A missing hash gives an empty
 * line, which the tests rule out on the first play before comparing.
 */
#include "app/GameLoop.h"
#include "app/ScenarioRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/LocalDateTime.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneManager.h"
#include "game/GameRegistry.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// The same seed and the same inputs (the autopilot's, the clock's) must give the same state after a
// whole level: twice in one process, and in two runs of the executable.
namespace {

namespace fs = std::filesystem;

constexpr const char* kFakeNow = "2030/01/02 03:04:05";

// The first baby-side level, with humans chasing, props flying and the autopilot playing it to a win.
const std::string kLevel = std::string("fake-now \"") + kFakeNow +
                           "\"\n"
                           "seed 7\n"
                           "prefs clear\n"
                           "select map=0 level=0 player=0\n"
                           "load 3\n"
                           "bot on\n"
                           "advance 150\n"
                           "expect field GameManager._levelWon true\n"
                           "print state-hash\n";

// The hash line without its newline, or an empty string if none was printed. A last line with no
// newline is returned whole, since substr clamps the huge count that npos gives.
std::string hashLine(const std::string& out) {
    const size_t at = out.find("state hash: ");
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

// Plays the level in a fresh loop of this process, from a state as clean as a new run's.
std::string playInProcess() {
    engine::registerEngineComponents();
    registerGameComponents();
    engine::AudioSystem::configure(engine::AudioSystem::Backend::Null);
    engine::Input::reset();
    engine::PrefsStore::instance().deleteAll();
    AppController::ResetStatics();
    PlayerSelManager::SelectedPlayerNum = 0;
    engine::Time::setTimeScale(1.0f);
    auto& scenes = engine::SceneManager::instance();
    scenes.reset();
    scenes.setDeterministic(true);
    EXPECT_TRUE(scenes.loadBuildList());
    std::string out;
    {
        app::GameLoop loop;
        std::ostringstream text, err;
        app::ScenarioRunner runner(loop, 1.0 / 60.0, text, err);
        EXPECT_EQ(runner.runText(kLevel, "level.scn"), app::ScenarioRunner::Passed) << runner.lastError();
        out = text.str();
        // The scenes are emptied while the loop still exists; then the block ends and destroys the
        // runner, the streams and the loop before the clean-up below. The text survives because
        // `out` lives outside the block.
        scenes.reset();
    }
    engine::LocalDateTime::clearFakeNow();
    engine::Input::reset();
    engine::PrefsStore::instance().deleteAll();
    AppController::ResetStatics();
    return hashLine(out);
}

std::string playInNewProcess(const fs::path& dir, int seed) {
    // Wiped first, so an out.txt left by an earlier run cannot pass for this one's.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path out = dir / "out.txt";
    const std::string command = std::string("'") + TH_TINYHAVOC_BINARY +
                                "' --headless --bot --map 0 --level 0 --player 0 --seconds 150 --seed " +
                                std::to_string(seed) + " --fake-now '" + kFakeNow + "' --state-hash --data-dir '" + (dir / "data").string() +
                                "' >'" + out.string() + "' 2>'" + (dir / "err.txt").string() + "'";
    // std::system gives back a wait status, so the exit code is taken from it only after a normal
    // exit.
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::ifstream in(out);
    return hashLine(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

TEST(Determinism, TheSameLevelTwiceInOneProcessEndsInTheSameState) {
    const std::string first = playInProcess();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(playInProcess(), first);
}

TEST(Determinism, TwoRunsOfTheExecutableEndInTheSameState) {
    const fs::path dir = fs::temp_directory_path() / ("th-determinism-" + std::to_string(::getpid()));
    const std::string first = playInNewProcess(dir / "a", 7);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(playInNewProcess(dir / "b", 7), first);
    // Guards the equality above: a hash that ignored the play would match for seeds 7 and 8 alike.
    EXPECT_NE(playInNewProcess(dir / "c", 8), first) << "another seed plays out otherwise";
    fs::remove_all(dir);
}

} // namespace
