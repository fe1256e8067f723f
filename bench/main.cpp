// tinyhavoc_bench [--json FILE] [--filter SUBSTRING] [--quick]
// Runs every registered benchmark (or those whose name holds SUBSTRING), prints a table and writes
// the figures to FILE as a JSON array of {"name", "value", "unit"}.

#include "bench/Harness.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Reads the command line into options, runs the selected benchmarks and, when a path was given,
// saves their figures as JSON. Listing and help end the program before any benchmark runs. The
// exit code is 2 for a bad argument and 1 when the file cannot be written.
void usage(const char* argv0) {
    std::fprintf(stderr,
                 "usage: %s [--json FILE] [--filter SUBSTRING] [--quick] [--list]\n"
                 "  --json FILE         write the figures to FILE as a JSON array of {name, value, unit}\n"
                 "  --filter SUBSTRING  run only the benchmarks whose name contains SUBSTRING\n"
                 "  --quick             fewer frames and runs (a smoke run)\n"
                 "  --list              print the benchmark names and exit\n",
                 argv0);
}

} // namespace

int main(int argc, char** argv) {
    std::string jsonPath, filter;
    bench::Options options;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the option's value. It advances the loop's own i, so the loop
        // does not read that argument again; whatever follows is taken, even if it begins with
        // dashes.
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs %s\n", arg.c_str(), what);
                usage(argv[0]);
                // A return here would only leave the lambda, so the program is ended directly.
                std::exit(2);
            }
            return argv[++i];
        };
        // Both spellings are accepted. "--json=" has 7 characters and "--filter=" has 9, hence the
        // substr offsets: "--json=out.json" gives "out.json".
        if (arg == "--json")
            jsonPath = value("a file");
        else if (arg.starts_with("--json="))
            jsonPath = arg.substr(7);
        else if (arg == "--filter")
            filter = value("a substring");
        else if (arg.starts_with("--filter="))
            filter = arg.substr(9);
        else if (arg == "--quick")
            options.quick = true;
        else if (arg == "--list")
            list = true;
        else if (arg == "--help" || arg == "-h") {
            usage(argv[0]);
            return 0;
        } else {
            std::fprintf(stderr, "unknown argument: %s\n", arg.c_str());
            usage(argv[0]);
            return 2;
        }
    }

    // Lists every registered name; the filter plays no part here.
    if (list) {
        for (const auto& b : bench::Registry::instance().sorted()) std::printf("%s\n", b.name.c_str());
        return 0;
    }

    // Engine warnings and errors still show; info lines would break up the table.
    engine::Log::setStderrLevel(engine::LogLevel::Warning);

    const auto figures = bench::runAll(options, filter);

    if (!jsonPath.empty()) {
        // The ordered type keeps the keys as inserted: name, value, unit.
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& f : figures) out.push_back({{"name", f.name}, {"value", f.value}, {"unit", f.unit}});
        const std::filesystem::path path(jsonPath);
        if (path.has_parent_path()) {
            // With an error code the call does not throw; a directory that could not be made shows
            // up as a failed open below.
            std::error_code ec;
            std::filesystem::create_directories(path.parent_path(), ec);
        }
        std::ofstream file(path);
        file << out.dump(2) << '\n';
        // A failed open leaves the stream in a failed state and the output above does nothing, so
        // testing here catches it.
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", jsonPath.c_str());
            return 1;
        }
        std::fprintf(stderr, "wrote %zu figures to %s\n", figures.size(), jsonPath.c_str());
    }
    return 0;
}
