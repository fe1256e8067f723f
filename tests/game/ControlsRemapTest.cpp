/*
 * Runs the real game binary twice as a child process, headless, with one scenario file each time.
 * Both runs share a data folder, which is all that carries the binding from the first to the
 * second, so their order matters. Each run's output goes to a file that is quoted when the run
 * fails.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

/// A remap made in one run of the game holds in the next: the scenario that remaps, then the game
/// started again on its data folder.
TEST(ControlsRemap, ABindingHoldsAcrossARestartOfTheGame) {
    namespace fs = std::filesystem;
    const fs::path scenarios = fs::path(__FILE__).parent_path().parent_path() / "scenarios";
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::path(testing::TempDir()) / ("controls-restart-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path runs[] = {scenarios / "controls_remap.scn", scenarios / "fixtures" / "controls_after_restart.scn"};
    for (const fs::path& run : runs) {
        const fs::path out = dir / (run.stem().string() + ".out");
        const std::string command = std::string("'") + TH_TINYHAVOC_BINARY + "' --headless --data-dir '" +
                                    (dir / "data").string() + "' --scenario '" + run.string() + "' >'" +
                                    out.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(out);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A failed run returns from the test here, so the folder stays on disk; the message holds
        // only the last 4000 characters of output.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run << ":\n" << text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
    }
    fs::remove_all(dir);
}

} // namespace
