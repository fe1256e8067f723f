/*
 * Turns the program's arguments into an Options value or an error text, without throwing for bad
 * input itself. A static table ties each option name to a handler that checks the text and stores
 * the result; the parser splits each argument into name and value, looks the name up and runs the
 * handler. Parsing stops at the first problem, and the caller learns of it through the result's
 * error string, with the options read so far still filled in. Rules that involve several options
 * are checked only after the loop, so the order of arguments does not matter to them.
 */
#include "app/CommandLine.h"

#include "engine/core/Time.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/LocalDateTime.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace app {
namespace {

// Longer runs than this (about 116 days of game time) are refused rather than counted wrong.
constexpr double kMaxRunSeconds = 1e7;

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "12x" leaves end short of the text's end and is refused. It also takes no leading space or plus
// sign, and a value too large for 64 bits comes back as an error in ec rather than wrapped.
std::optional<int64_t> toInt64(const std::string& text) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// strtod reports where it stopped, and anything left over refuses the text. The isfinite test is
// needed because strtod accepts "inf" and "nan" and returns infinity on overflow, as for "1e999";
// NaN would also slip through the callers' "less than" range checks.
std::optional<double> toDouble(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A handler stores the value and returns an error text, or empty when the value is good.
using Handler = std::function<std::string(Options&, const std::string&)>;

// The views do not own their text, so entries must be built from string literals or other storage
// that outlives the table.
struct OptionDef {
    std::string_view name;
    std::string_view valueName; // empty for a flag
    Handler apply;
};

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// The pointer to member is captured by value, since the handler runs long after this function has
// returned. One factory thus serves every bool option.
Handler flag(bool Options::*member) {
    return [member](Options& o, const std::string&) {
        o.*member = true;
        return std::string();
    };
}

// An empty value, as from "--replay=", has to be refused here because an empty path later means
// that the option was not given.
Handler path(std::filesystem::path Options::*member) {
    return [member](Options& o, const std::string& v) {
        if (v.empty()) return std::string("expected a path, got an empty value");
        o.*member = v;
        return std::string();
    };
}

Handler seconds(double Options::*member, bool allowZero) {
    return [member, allowZero](Options& o, const std::string& v) {
        auto d = toDouble(v);
        // The !d test must come first, as the later ones read the optional.
        if (!d || *d < 0.0 || (!allowZero && *d == 0.0))
            return std::string(allowZero ? "expected seconds (0 or more), got " : "expected seconds (more than 0), got ") +
                   inQuotes(v);
        o.*member = *d;
        return std::string();
    };
}

// The target stays an empty optional unless the option is given, so index 0 can be told from no
// choice at all. The upper bound keeps the narrowing cast to int within range.
Handler index(std::optional<int> Options::*member) {
    return [member](Options& o, const std::string& v) {
        auto n = toInt64(v);
        if (!n || *n < 0 || *n > 1'000'000) return "expected a whole number (0 or more), got " + inQuotes(v);
        o.*member = static_cast<int>(*n);
        return std::string();
    };
}

// Built on the first call and kept for the life of the program, so pointers to its entries stay
// valid. Each name must be unique, because the lookup does not stop at a match and a later
// duplicate would win.
const std::vector<OptionDef>& optionTable() {
    static const std::vector<OptionDef> table = {
        {"--headless", "", flag(&Options::headless)},
        {"--frame-time", "S", seconds(&Options::frameTime, false)},
        {"--data-dir", "DIR", path(&Options::dataDir)},
        {"--seed", "N",
         [](Options& o, const std::string& v) {
             // Parsed as unsigned rather than through toInt64, so the upper half of the 64-bit
             // range is accepted too. For an unsigned type from_chars refuses a minus sign.
             uint64_t n = 0;
             auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
             if (v.empty() || ec != std::errc() || end != v.data() + v.size())
                 return "expected a whole number (0 or more), got " + inQuotes(v);
             o.seed = n;
             return std::string();
         }},
        {"--fake-now", "\"yyyy/MM/dd HH:mm:ss\"",
         [](Options& o, const std::string& v) {
             // Parsed here only to check the format; the text itself is what gets stored.
             if (!engine::LocalDateTime::parseFakeNowArgument(v))
                 return "expected a date and time \"yyyy/MM/dd HH:mm:ss\", got " + inQuotes(v);
             o.fakeNow = v;
             return std::string();
         }},
        {"--frames", "N",
         [](Options& o, const std::string& v) {
             auto n = toInt64(v);
             if (!n || *n < 0) return "expected a whole number (0 or more), got " + inQuotes(v);
             o.frames = *n;
             return std::string();
         }},
        {"--seconds", "S",
         [](Options& o, const std::string& v) {
             auto d = toDouble(v);
             if (!d || *d < 0.0) return "expected seconds (0 or more), got " + inQuotes(v);
             // The run counts frames: far beyond this the count would overflow and never stop.
             if (*d > kMaxRunSeconds) return "at most " + std::to_string(static_cast<long long>(kMaxRunSeconds)) + " seconds, got " + inQuotes(v);
             o.seconds = *d;
             return std::string();
         }},
        {"--scenario", "FILE", path(&Options::scenario)},
        {"--replay", "FILE", path(&Options::replay)},
        {"--validate-assets", "", flag(&Options::validateAssets)},
        {"--bake-navmesh", "", flag(&Options::bakeNavmesh)},
        {"--map", "E", index(&Options::map)},
        {"--level", "L", index(&Options::level)},
        {"--player", "P", index(&Options::player)},
        {"--bot", "", flag(&Options::bot)},
        {"--state-hash", "", flag(&Options::stateHash)},
        {"--screenshot", "FILE", path(&Options::screenshot)},
        {"--at", "SECONDS", seconds(&Options::screenshotAt, true)},
        {"--audio-out", "FILE.wav", path(&Options::audioOut)},
        {"--assets", "DIR", path(&Options::assets)},
        {"--ads-fill", "0|1",
         [](Options& o, const std::string& v) {
             if (v != "0" && v != "1") return "expected 0 or 1, got " + inQuotes(v);
             o.adsFill = v == "1";
             return std::string();
         }},
        {"--verbose", "", flag(&Options::verbose)},
        {"--help", "", flag(&Options::help)},
    };
    return table;
}

} // namespace

// An option given twice runs its handler twice, so for "--seed 1 --seed 2" the seed ends up as 2.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    bool atGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. The size test refuses a bare "--".
        if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
            result.error = "unexpected argument " + inQuotes(arg) + " (see --help)";
            return result;
        }
        // Only the first equals sign splits, so "--data-dir=a=b" gives the name "--data-dir" and
        // the value "a=b". Without one, eq is npos and substr returns the whole argument.
        const size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const OptionDef* def = nullptr;
        for (const auto& s : optionTable())
            if (s.name == name) def = &s;
        if (!def) {
            result.error = "unknown option " + inQuotes(name) + " (see --help)";
            return result;
        }
        std::string value;
        if (def->valueName.empty()) {
            if (eq != std::string::npos) {
                result.error = name + " takes no value";
                return result;
            }
        } else if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // Takes the next argument whatever it looks like and steps past it: in "--seed --bot"
            // the text "--bot" becomes the seed's value and fails as a number.
            value = args[++i];
        } else {
            result.error = name + " needs a value: " + name + " " + std::string(def->valueName);
            return result;
        }
        if (std::string problem = def->apply(o, value); !problem.empty()) {
            result.error = name + ": " + problem;
            return result;
        }
        // Remembered separately because "--at 0" is valid and the stored time alone could not show
        // that the option was given.
        if (name == "--at") atGiven = true;
    }
    // Help skips the combination checks and the default data directory, but a malformed argument
    // anywhere on the line has already returned an error.
    if (o.help) return result;
    // A single chain, so only the first conflict found is reported.
    if (atGiven && o.screenshot.empty()) {
        result.error = "--at only applies to --screenshot FILE";
    } else if (!o.screenshot.empty() && o.headless) {
        result.error = "--screenshot needs the window; drop --headless";
    } else if (o.frameTime > engine::Time::kMaximumDeltaTime) {
        // The World clamps longer frames, so scenario arithmetic on the frame time would be off.
        result.error = "--frame-time: at most " + std::to_string(engine::Time::kMaximumDeltaTime) + " seconds";
    } else if (o.validateAssets && !o.scenario.empty()) {
        result.error = "--validate-assets and --scenario cannot be combined";
    } else if (!o.replay.empty() && (!o.scenario.empty() || o.bot || o.map || o.level || o.player)) {
        result.error = "--replay plays the recorded level and input: drop --scenario, --bot, --map, --level and --player";
    }
    if (!o.replay.empty()) o.headless = true; // a check, played as fast as it goes, with nothing shown
    // Filled in last, so the default is looked up only when no directory was named.
    if (o.dataDir.empty()) o.dataDir = engine::DataDirectory::defaultDataDir();
    return result;
}

// Starts at 1 because argv[0] is the program's name.
ParseResult parseCommandLine(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseCommandLine(args);
}

// Written by hand rather than built from optionTable(), so a change to an option has to be made in
// both places. Within the raw string, a closing parenthesis directly followed by a double quote
// would end the text early.
std::string usageText() {
    return R"(Usage: tinyhavoc [options]

  --headless              run without a window, as fast as possible
  --frame-time S          seconds per frame when headless or in a scenario (default 1/60)
  --frames N              quit after N frames
  --seconds S             quit after S seconds of game time
  --data-dir DIR          saves and the log file (default $XDG_DATA_HOME/tinyhavoc)
  --seed N                seed of the game's random numbers (default: fixed when headless)
  --fake-now "yyyy/MM/dd HH:mm:ss"
                          a clock that starts there and runs with game time
  --map E --level L --player P
                          skip the menus: start in the gameplay scene with this selection
  --scenario FILE         run a scenario script (the script loads the scenes it needs)
  --replay FILE           play a recorded run (<data-dir>/replays/*.thr) with its seed and saved
                          state, print its state hash and check it against the recorded one;
                          exit 1 when they differ, 2 for a file that cannot be played
  --validate-assets       check every scene, template and data file; exit 1 on errors
  --bake-navmesh          rebake the navigation mesh cache of every scene
  --screenshot FILE       write the window's picture as PNG and quit (needs the window)
  --at SECONDS            when to take the screenshot (default 0: the first frame)
  --bot                   let the autopilot play
  --state-hash            print "state hash: <hex>" of the whole game state when the run ends
  --audio-out FILE.wav    record the game's sound
  --ads-fill 0|1          every ad load fails (0) or fills (1), the test ads included
  --verbose               print debug lines of the log
  --help                  this text

Exit status: 0 success, 1 failure (a failed scenario, invalid assets, no window), 2 bad usage.
)";
}

} // namespace app
