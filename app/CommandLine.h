#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// Everything the command line can ask of the executable. Absent options keep these defaults.
struct Options {
    bool headless = false;
    double frameTime = 1.0 / 60.0;      ///< seconds per frame in headless runs and scenarios
    std::filesystem::path dataDir;      ///< DataDirectory::defaultDataDir() unless --data-dir
    std::optional<uint64_t> seed;       ///< unset: a fixed seed headless, the clock otherwise
    std::optional<std::string> fakeNow; ///< "yyyy/MM/dd HH:mm:ss", already checked by the parser
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    std::filesystem::path scenario;
    std::filesystem::path replay;       ///< a recorded run to play headless and check by its state hash
    bool validateAssets = false;
    bool bakeNavmesh = false;
    std::optional<int> map;
    std::optional<int> level;
    std::optional<int> player;
    bool bot = false;
    bool stateHash = false;             ///< print StateHash::line at the end of the run
    std::filesystem::path screenshot;
    double screenshotAt = 0.0;          ///< seconds of unscaled game time
    std::filesystem::path audioOut;
    std::filesystem::path assets;       ///< empty: the built-in assets folder
    std::optional<bool> adsFill;        ///< --ads-fill 0|1: every ad load fails or fills
    bool verbose = false;
    bool help = false;

    /// Any of --map/--level/--player skips the menus and starts in the gameplay scene.
    bool selectsGameplay() const { return map || level || player || !replay.empty(); }
    /// The build index the game starts at when no scenario drives it.
    int startScene() const { return selectsGameplay() ? 3 : 0; }
};

struct ParseResult {
    Options options;
    std::string error; ///< one line, empty on success

    bool ok() const { return error.empty(); }
};

/// Parses the arguments after the program name. Options take their value as the next argument or
/// after '=' ("--seed=7"). The parser never exits or prints: the caller reports `error` and exits 2.
ParseResult parseCommandLine(const std::vector<std::string>& args);
ParseResult parseCommandLine(int argc, char** argv);

/// The --help text.
std::string usageText();

} // namespace app
