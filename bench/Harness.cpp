/*
 * Runs the registered benchmarks and prints their figures. runAll takes them in name order, gives
 * each a Context of its own to report into, and passes the lot to printTable. The benches time
 * their work with runFrames or timeRuns, which collect microseconds per run and reduce them
 * through summarize.
 */
#include "bench/Harness.h"

#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace bench {

using Clock = std::chrono::steady_clock;

// Made on first use, so registrars in other source files can add to it during static
// initialisation, whatever order those files start in.
Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

void Registry::add(std::string name, BenchFunction run) { benchmarks_.push_back({std::move(name), std::move(run)}); }

std::vector<Benchmark> Registry::sorted() const {
    auto out = benchmarks_;
    // Stable, so benchmarks with equal names keep the order they were added in.
    std::stable_sort(out.begin(), out.end(), [](const Benchmark& a, const Benchmark& b) { return a.name < b.name; });
    return out;
}

// Takes its own copy because it sorts. No samples gives the Summary's defaults with a count of 0.
Summary summarize(std::vector<double> samples) {
    Summary s;
    s.count = samples.size();
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    // Nearest rank, always a real sample: for 150 samples 0.99 gives 148.5, rounded up to the
    // 149th. With fewer than 100 samples the p99 is simply the largest.
    auto rank = [&](double p) {
        auto k = static_cast<size_t>(std::ceil(p * static_cast<double>(n)));
        return samples[std::clamp<size_t>(k, 1, n) - 1];
    };
    s.median = n % 2 ? samples[n / 2] : 0.5 * (samples[n / 2 - 1] + samples[n / 2]);
    s.p99 = rank(0.99);
    s.min = samples.front();
    s.max = samples.back();
    s.total = std::accumulate(samples.begin(), samples.end(), 0.0);
    s.mean = s.total / static_cast<double>(n);
    return s;
}

FrameRun runFrames(engine::World& world, int warmup, int frames, float dt) {
    for (int i = 0; i < warmup; ++i) world.frame(dt);
    std::vector<double> samples;
    // The clamp stops a negative count from turning into a huge size.
    samples.reserve(static_cast<size_t>(std::max(frames, 0)));
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        world.frame(dt);
        const auto t1 = Clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    FrameRun run;
    run.frameUs = summarize(std::move(samples));
    const double wallSeconds = run.frameUs.total * 1e-6;
    // For example, 600 frames of 0.1 s are 60 s of game time; done in 0.2 s of wall time, that is
    // a speed of 300. Skipped when nothing was timed, to avoid dividing by zero.
    if (wallSeconds > 0.0) run.simSecondsPerWallSecond = static_cast<double>(frames) * dt / wallSeconds;
    return run;
}

// `before` may be empty. It runs ahead of every action, warm-ups too, but outside the clock, so
// set-up and clean-up belong there.
Summary timeRuns(int warmup, int runs, const std::function<void()>& action, const std::function<void()>& before) {
    for (int i = 0; i < warmup; ++i) {
        if (before) before();
        action();
    }
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(std::max(runs, 0)));
    for (int i = 0; i < runs; ++i) {
        if (before) before();
        const auto t0 = Clock::now();
        action();
        const auto t1 = Clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    return summarize(std::move(samples));
}

namespace {

std::string formatValue(double v) {
    char buf[64];
    const double a = std::fabs(v);
    // Fewer decimals as values grow: 0.0042, 5.000, 1234.5. Zero is kept out of the first case and
    // prints as 0.000.
    if (a != 0.0 && a < 0.01)
        std::snprintf(buf, sizeof buf, "%.4f", v);
    else if (a < 100.0)
        std::snprintf(buf, sizeof buf, "%.3f", v);
    else if (a < 100000.0)
        std::snprintf(buf, sizeof buf, "%.1f", v);
    else
        std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

std::string formatTarget(const Figure& f) {
    if (!f.target) return "";
    return std::string(f.target->lowerIsBetter ? "< " : "> ") + formatValue(f.target->limit) + " " + f.unit;
}

} // namespace

void printTable(const std::vector<std::pair<Benchmark, Context>>& results) {
    // The starting widths are the lengths of the column titles.
    size_t nameWidth = 4, valueWidth = 5, unitWidth = 4, targetWidth = 6;
    for (const auto& [b, ctx] : results) {
        if (ctx.skipped()) nameWidth = std::max(nameWidth, b.name.size());
        for (const auto& f : ctx.figures()) {
            nameWidth = std::max(nameWidth, f.name.size());
            valueWidth = std::max(valueWidth, formatValue(f.value).size());
            unitWidth = std::max(unitWidth, f.unit.size());
            targetWidth = std::max(targetWidth, formatTarget(f).size());
        }
    }
    const int nw = static_cast<int>(nameWidth), vw = static_cast<int>(valueWidth), uw = static_cast<int>(unitWidth),
              tw = static_cast<int>(targetWidth);
    std::printf("%-*s  %*s  %-*s  %-*s  %s\n", nw, "name", vw, "value", uw, "unit", tw, "target", "");
    // The extra 12 are four gaps of two spaces and the four letters of "pass" or "MISS".
    std::printf("%s\n", std::string(nameWidth + valueWidth + unitWidth + targetWidth + 12, '-').c_str());
    int met = 0, missed = 0;
    for (const auto& [b, ctx] : results) {
        // A skipped bench gets one row with the reason; figures it reported before failing are not
        // shown or counted.
        if (ctx.skipped()) {
            std::printf("%-*s  %*s  %-*s  %-*s  skipped: %s\n", nw, b.name.c_str(), vw, "-", uw, "", tw, "",
                        ctx.skipped()->c_str());
            continue;
        }
        for (const auto& f : ctx.figures()) {
            const char* mark = "";
            if (f.target) {
                const bool ok = f.target->met(f.value);
                mark = ok ? "pass" : "MISS";
                ++(ok ? met : missed);
            }
            std::printf("%-*s  %*s  %-*s  %-*s  %s\n", nw, f.name.c_str(), vw, formatValue(f.value).c_str(), uw,
                        f.unit.c_str(), tw, formatTarget(f).c_str(), mark);
        }
    }
    std::printf("%d of %d targets met\n", met, met + missed);
}

std::vector<Figure> runAll(const Options& options, const std::string& filter) {
    std::vector<std::pair<Benchmark, Context>> results;
    for (const auto& b : Registry::instance().sorted()) {
        if (!filter.empty() && b.name.find(filter) == std::string::npos) continue;
        // Progress goes to stderr, so stdout holds just the table.
        std::fprintf(stderr, "running %s ...\n", b.name.c_str());
        Context ctx(options);
        const auto t0 = Clock::now();
        try {
            b.run(ctx);
        } catch (const std::exception& e) {
            // A bench that throws a standard exception is marked as skipped, and the rest still
            // run.
            ctx.skip(std::string("failed: ") + e.what());
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        std::fprintf(stderr, "  done in %.2f s\n", seconds);
        results.emplace_back(b, std::move(ctx));
    }
    printTable(results);
    std::vector<Figure> all;
    for (const auto& [b, ctx] : results)
        for (const auto& f : ctx.figures()) all.push_back(f);
    return all;
}

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real directory name afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temp dir from " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error code keeps remove_all from throwing out of the destructor; a failed removal is
    // ignored.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

} // namespace bench
