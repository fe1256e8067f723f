// Engine core figures: headless frames (empty, and 2,000 busy objects), a flushed save write, and
// loading a 2,000-object scene file.

#include "bench/Harness.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/PrefsStore.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"

namespace {

using bench::Context;
using bench::Target;

constexpr double kEmptyFrameTargetUs = 20.0;
constexpr double kBusyFrameTargetMs = 0.3;
constexpr double kFlushTargetMs = 5.0;
constexpr int kBusyObjectCount = 2000;

// Samples are in microseconds, so `scale` is 1 for "us" and 1e-3 for "ms". The target must be in
// the scaled unit; it is applied to both the median and the p99, which therefore count as two
// targets.
void reportFrames(Context& ctx, const std::string& name, const bench::FrameRun& run, double scale,
                  const char* unit, std::optional<Target> target) {
    ctx.report(name + "/median", run.frameUs.median * scale, unit, target);
    ctx.report(name + "/p99", run.frameUs.p99 * scale, unit, target);
}

// --- An empty World -------------------------------------------------------------------------------

void emptyFrame(Context& ctx) {
    engine::World world;
    const auto run = bench::runFrames(world, ctx.count(1000, 200), ctx.count(200000, 20000));
    reportFrames(ctx, "frame/empty", run, 1.0, "us", Target{kEmptyFrameTargetUs});
}

// --- 2,000 objects, each turning a little every frame and running a routine -------------------------

class BenchTurner : public engine::Behaviour {
public:
    explicit BenchTurner(int phase) : phase_(phase) {}
    void start() override { startRoutine(pulse()); }
    void update() override { transform().rotate(glm::vec3(0.0f, 0.5f, 0.1f)); }

    int pulses() const { return pulses_; }

private:
    // Mostly one step a frame; every two seconds or so a quarter-second pause. The phase spreads the
    // pauses so the objects do not all wait together.
    engine::Routine pulse() {
        // Counting starts at the phase: object 0 pauses on its first step, object 119 on its
        // second. The loop has no exit, which busyFrame relies on when it counts the running
        // routines.
        for (int i = phase_;; ++i) {
            ++pulses_;
            if (i % 120 == 0)
                co_await engine::WaitSeconds(0.25);
            else
                co_await engine::NextFrame{};
        }
    }

    int phase_;
    int pulses_ = 0;
};

void busyFrame(Context& ctx) {
    engine::World world;
    for (int i = 0; i < kBusyObjectCount; ++i) {
        engine::GameObject* o = world.createObject("Turner" + std::to_string(i));
        // Lays the objects out 50 to a row: number 1999 lands at x = 49, z = 39.
        o->transform().setLocalPosition(glm::vec3(static_cast<float>(i % 50), 0.0f, static_cast<float>(i / 50)));
        o->addComponent<BenchTurner>(i);
    }
    const int frames = ctx.count(10000, 1000);
    const auto run = bench::runFrames(world, ctx.count(240, 60), frames);

    // The scene has to have done its work, or the timings mean nothing.
    auto* first = world.roots().front()->getComponent<BenchTurner>();
    // Half is a loose bound. At 1/60 s frames, 120 pulses take about 134 frames (119 single ones
    // and a pause of 15), so a working routine stays well above it.
    if (!first || first->pulses() < frames / 2) throw std::runtime_error("the routines did not run");
    // One endless routine per object, so any lower count means that some stopped during the run.
    if (world.scheduler().runningCount() != static_cast<size_t>(kBusyObjectCount))
        throw std::runtime_error("routines ended early");

    reportFrames(ctx, "frame/objects_2000", run, 1e-3, "ms", Target{kBusyFrameTargetMs});
    ctx.report("frame/objects_2000/sim_speed", run.simSecondsPerWallSecond, "sim s/s");
}

// --- A save: one int written through and flushed to disk -------------------------------------------

void prefsFlush(Context& ctx) {
    bench::TempDir dir("tinyhavoc-bench-prefs");
    auto& prefs = engine::PrefsStore::instance();
    prefs.open(std::string(dir.path()) + "/prefs.db");
    if (!prefs.isOpen()) throw std::runtime_error("the prefs store did not open in " + dir.path());

    int counter = 0;
    const auto flushed = bench::timeRuns(ctx.count(20, 5), ctx.count(1000, 100), [&] {
        // The counter goes up on every run, so no run stores the value that is already there. It
        // carries on into the unflushed runs, and the check below expects its final value.
        prefs.setInt("bench.counter", ++counter);
        prefs.flush();
    });
    const auto unflushed = bench::timeRuns(ctx.count(100, 10), ctx.count(2000, 200), [&] {
        prefs.setInt("bench.counter", ++counter);
    });
    const bool stored = prefs.getInt("bench.counter") == counter;
    // Closed before the check can throw, so the shared store does not stay open on a directory
    // that is deleted when `dir` goes out of scope.
    prefs.close();
    if (!stored) throw std::runtime_error("the prefs store lost the last value");

    ctx.report("save/set_int_flush/median", flushed.median * 1e-3, "ms", Target{kFlushTargetMs});
    ctx.report("save/set_int_flush/p99", flushed.p99 * 1e-3, "ms", Target{kFlushTargetMs});
    ctx.report("save/set_int_no_flush/median", unflushed.median * 1e-3, "ms");
}

const bench::Registrar registerEmpty("frame/empty", emptyFrame);
const bench::Registrar registerBusy("frame/objects_2000", busyFrame);
const bench::Registrar registerPrefs("save/set_int_flush", prefsFlush);

} // namespace

// --- Loading a 2,000-object scene file ---------------------------------------------------------------
namespace {

constexpr double kSceneLoadTargetMs = 50.0;
constexpr int kSceneRoots = 500;
constexpr int kChildrenPerRoot = 3; // 500 roots x (1 + 3) = 2,000 objects

// A small component of the bench's own, loaded from the scene file by name.
class BenchSpinner : public engine::Behaviour {
public:
    float speed = 0.0f;
    glm::vec3 axis{0.0f, 1.0f, 0.0f};

    // These names must match the keys under "fields" that spinnerObject writes, or the values in
    // the file will not reach the members.
    void visitFields(engine::FieldVisitor& visitor) override {
        Behaviour::visitFields(visitor);
        visitor("speed", speed);
        visitor("axis", axis);
    }
    // Scaled by the frame time, so `speed` is a rate per second and does not depend on the frame
    // length.
    void update() override { transform().rotate(axis * speed * engine::Time::deltaTime()); }
};

// The static's initialiser runs once per process, so the type is registered a single time however
// often the bench is called. It has to happen before the first load, which looks the component up
// by name.
void registerSpinner() {
    static const bool registered = [] {
        engine::ComponentRegistry::instance().add<BenchSpinner>("BenchSpinner");
        return true;
    }();
    (void)registered;
}

// Position, rotation and speed vary with `i` so that the objects differ; the speed cycles from 10
// to 16, e.g. i = 9 gives 12.
engine::Json spinnerObject(const std::string& name, int i) {
    const auto f = static_cast<float>(i);
    return engine::Json{
        {"name", name},
        {"position", {f * 0.5f, 0.0f, -f * 0.25f}},
        {"rotation", {0.0f, f, 0.0f}},
        {"components", engine::Json::array({engine::Json{
                           {"type", "BenchSpinner"},
                           {"fields", {{"speed", 10.0f + static_cast<float>(i % 7)}, {"axis", {0.0f, 1.0f, 0.0f}}}}}})}};
}

void writeScene(const std::string& file) {
    engine::Json roots = engine::Json::array();
    for (int r = 0; r < kSceneRoots; ++r) {
        engine::Json root = spinnerObject("Prop" + std::to_string(r), r);
        engine::Json children = engine::Json::array();
        // Steps of ten keep the children's numbers distinct between roots: root 2 has 20, 21 and
        // 22, root 3 starts at 30. This holds for up to ten children per root.
        for (int c = 0; c < kChildrenPerRoot; ++c) children.push_back(spinnerObject("Piece" + std::to_string(c), r * 10 + c));
        root["children"] = std::move(children);
        roots.push_back(std::move(root));
    }
    std::ofstream out(file);
    out << engine::Json{{"objects", std::move(roots)}}.dump(2);
    if (!out) throw std::runtime_error("cannot write " + file);
}

void sceneLoad(Context& ctx) {
    registerSpinner();
    bench::TempDir dir("tinyhavoc-bench-scene");
    const std::string file = dir.path() + "/props_2000.json";
    writeScene(file);

    std::unique_ptr<engine::World> world;
    // The old World is destroyed before the new one is made; assigning alone would build the
    // second while the first was still alive. Passed as the `before` step, so neither part is
    // timed.
    auto freshWorld = [&] {
        world.reset();
        world = std::make_unique<engine::World>();
    };
    size_t roots = 0;
    // Stays false once any run, warm-up included, has reported a problem, so a later good load
    // cannot hide it.
    bool ok = true;
    const auto load = bench::timeRuns(
        ctx.count(2, 1), ctx.count(20, 5),
        [&] {
            engine::LoadReport report;
            roots = engine::SceneFile::loadNow(*world, file, 0, report).size();
            ok = ok && report.ok();
        },
        freshWorld);
    // Counts what the last run left behind, so it has to come before the reset.
    const size_t objects = world->objectCount();
    world.reset();
    if (!ok) throw std::runtime_error("the generated scene did not load cleanly");
    // Expects 500 roots and 500 x 4 = 2,000 objects. A scene that came out smaller would make the
    // load time look better than it is.
    if (roots != static_cast<size_t>(kSceneRoots) ||
        objects != static_cast<size_t>(kSceneRoots * (1 + kChildrenPerRoot)))
        throw std::runtime_error("the scene built " + std::to_string(objects) + " objects");

    // The same work in its two halves: reading and checking the file, then building and waking.
    std::shared_ptr<const engine::SceneFile::Data> data;
    const auto read = bench::timeRuns(
        1, ctx.count(20, 5),
        [&] {
            engine::LoadReport report;
            data = engine::SceneFile::read(file, report);
        },
        [&] { data.reset(); }); // freeing the last document is not part of reading the next
    // Builds from the document left by the last read above: `data` is cleared before each read,
    // not after, so it is still filled here. The read runs must therefore come first.
    const auto build = bench::timeRuns(
        1, ctx.count(20, 5),
        [&] {
            engine::LoadReport report;
            engine::SceneFile::build(*world, data, 0, report);
        },
        freshWorld);

    // And unloading it again, as a scene switch does.
    const auto unload = bench::timeRuns(
        1, ctx.count(20, 5), [&] { world->destroyScene(0); },
        [&] {
            freshWorld();
            engine::LoadReport report;
            engine::SceneFile::loadNow(*world, file, 0, report);
        });
    world.reset();

    ctx.report("scene/load_2000/median", load.median * 1e-3, "ms", Target{kSceneLoadTargetMs});
    ctx.report("scene/load_2000/p99", load.p99 * 1e-3, "ms", Target{kSceneLoadTargetMs});
    ctx.report("scene/load_2000/read_median", read.median * 1e-3, "ms");
    ctx.report("scene/load_2000/build_median", build.median * 1e-3, "ms");
    // Reads the size from disk, so it must run while `dir` still exists.
    ctx.report("scene/load_2000/file_size", static_cast<double>(std::filesystem::file_size(file)) / 1024.0, "KiB");
    ctx.report("scene/unload_2000/median", unload.median * 1e-3, "ms");
}

const bench::Registrar registerSceneLoad("scene/load_2000", sceneLoad);

} // namespace

