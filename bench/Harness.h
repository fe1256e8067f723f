#pragma once

// The benchmark harness: a registry of named benchmarks, each of which reports figures
// {name, value, unit}, and helpers that time World frames or any repeated action.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace bench {

/// What a figure should stay under (or above, for throughputs).
struct Target {
    double limit = 0.0;
    bool lowerIsBetter = true;
    bool met(double value) const { return lowerIsBetter ? value < limit : value > limit; }
};

/// One measured number, as printed in the table and written to the JSON file.
struct Figure {
    std::string name;
    double value = 0.0;
    std::string unit;
    std::optional<Target> target;
};

struct Options {
    bool quick = false; ///< fewer frames and runs: a smoke run of every benchmark in a few seconds
};

/// Handed to each benchmark: its options and where its figures go.
class Context {
public:
    explicit Context(const Options& options) : options_(options) {}
    const Options& options() const { return options_; }
    bool quick() const { return options_.quick; }
    /// `full` normally, `quick` under --quick.
    int count(int full, int quick) const { return options_.quick ? quick : full; }

    void report(Figure figure) { figures_.push_back(std::move(figure)); }
    void report(std::string name, double value, std::string unit, std::optional<Target> target = std::nullopt) {
        report(Figure{std::move(name), value, std::move(unit), target});
    }
    /// Marks the benchmark as not run, with the reason (printed in the table, not written as a figure).
    void skip(std::string reason) { skipped_ = std::move(reason); }

    const std::vector<Figure>& figures() const { return figures_; }
    const std::optional<std::string>& skipped() const { return skipped_; }

private:
    Options options_;
    std::vector<Figure> figures_;
    std::optional<std::string> skipped_;
};

using BenchFunction = std::function<void(Context&)>;

struct Benchmark {
    std::string name;
    BenchFunction run;
};

class Registry {
public:
    static Registry& instance();
    void add(std::string name, BenchFunction run);
    /// Sorted by name, so the table reads the same whatever the link order of the files.
    std::vector<Benchmark> sorted() const;

private:
    std::vector<Benchmark> benchmarks_;
};

/// Registers a benchmark from a namespace-scope static: `static bench::Registrar r("core/x", fn);`.
struct Registrar {
    Registrar(std::string name, BenchFunction run) { Registry::instance().add(std::move(name), std::move(run)); }
};

/// Summary of a list of samples (any unit; the caller knows which).
struct Summary {
    double median = 0.0;
    double p99 = 0.0;
    double mean = 0.0;
    double min = 0.0;
    double max = 0.0;
    double total = 0.0;
    size_t count = 0;
};
/// Nearest-rank percentiles: the p99 of fewer than 100 samples is their largest.
Summary summarize(std::vector<double> samples);

/// Frame timings of a headless World run.
struct FrameRun {
    Summary frameUs;               ///< wall time of each World::frame in microseconds
    double simSecondsPerWallSecond = 0.0;
};

constexpr float kFrameTime = 1.0f / 60.0f;

/// Runs `warmup` untimed frames and then `frames` timed ones of `dt` seconds each.
FrameRun runFrames(engine::World& world, int warmup, int frames, float dt = kFrameTime);

/// Times `action` `runs` times (after `warmup` untimed calls); samples in microseconds.
/// `before`, if given, runs untimed ahead of every call (to reset state).
Summary timeRuns(int warmup, int runs, const std::function<void()>& action,
                 const std::function<void()>& before = nullptr);

/// Runs the benchmarks whose name contains `filter`; prints the table; returns every figure.
std::vector<Figure> runAll(const Options& options, const std::string& filter);
void printTable(const std::vector<std::pair<Benchmark, Context>>& results);

/// A fresh directory under the system temp dir, removed with everything in it when this goes.
class TempDir {
public:
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace bench
