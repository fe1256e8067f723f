// Navigation figures on a 100 m x 100 m floor with 50 static 2 m boxes: baking its mesh, loading it
// from the cache, and frames of 20, 200 and 1,000 agents each walking to random reachable points
// (agents only: the physics of the full scene is measured with it elsewhere).

#include "bench/BenchField.h"
#include "bench/Harness.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"

#include <stdexcept>
#include <string>

namespace {

using bench::Context;
using bench::Target;

// Measures navigation in two ways. bakeAndLoad times full bakes of the field's mesh and then
// reloads of it from disk, so the bake has to come first to fill the cache. The agents benchmark
// times whole World frames while a given number of agents walk, then checks that they stayed on
// the mesh and made progress before it reports. Both point the global NavMeshCache at a temporary
// directory of their own for the length of the run.
constexpr double kBakeTargetMs = 2000.0;
constexpr double kLoadTargetMs = 20.0;

using bench::buildField;
using bench::Wanderer;

void bakeAndLoad(Context& ctx) {
    // Declared before the World, so it is destroyed after it: the cache directory outlasts
    // everything that may use it.
    bench::TempDir dir("tinyhavoc-bench-nav");
    engine::NavMeshCache::setDirectory(dir.path());
    engine::World world;
    engine::NavMeshSurface* surface = buildField(world, false);
    const auto bake = bench::timeRuns(ctx.count(1, 0), ctx.count(5, 1), [&] {
        if (!surface->bake()) throw std::runtime_error("the bench field did not bake");
    });
    // The untimed clear() ahead of each call drops the mesh, so every sample is a real load. Even
    // the first warm-up call must come from the cache, or the check throws.
    const auto load = bench::timeRuns(
        ctx.count(3, 1), ctx.count(50, 5),
        [&] {
            if (!surface->loadOrBake() || surface->loadedFrom() != engine::NavMeshSurface::LoadedFrom::Cache)
                throw std::runtime_error("the bench field's cache did not load");
        },
        [&] { surface->clear(); });
    // Samples are in microseconds; 1e-3 turns a median of 1,500,000 into 1,500 ms, which is under
    // the limit.
    ctx.report("nav/bake_100m/median", bake.median * 1e-3, "ms", Target{kBakeTargetMs});
    // clear() runs before each load and not after, so the mesh of the last load is still there to
    // be read.
    ctx.report("nav/bake_100m/polygons", surface->navMesh()->polygonCount(), "polygons");
    ctx.report("nav/load_cached/median", load.median * 1e-3, "ms", Target{kLoadTargetMs});
    ctx.report("nav/load_cached/bytes", static_cast<double>(surface->navMesh()->data().size()), "bytes");
    engine::NavMeshCache::setDirectory({});
}

void agents(Context& ctx, int count, double targetMs) {
    bench::TempDir dir("tinyhavoc-bench-nav");
    engine::NavMeshCache::setDirectory(dir.path());
    engine::World world;
    buildField(world, false);
    auto& nav = world.system<engine::NavigationSystem>();
    std::vector<Wanderer*> wanderers;
    for (int i = 0; i < count; ++i) {
        const glm::vec3 at = bench::randomPointOnMesh(world);
        engine::GameObject* o = world.createObject("Agent" + std::to_string(i));
        o->transform().setPosition(at);
        o->addComponent<engine::NavMeshAgent>();
        wanderers.push_back(o->addComponent<Wanderer>());
    }
    // At 1/60 s a frame, 3,000 frames are 50 simulated seconds, after 2 seconds of warm-up.
    const auto run = bench::runFrames(world, ctx.count(120, 30), ctx.count(3000, 300));
    if (nav.agentsOnMesh() != count) throw std::runtime_error("agents fell off the mesh");
    int legs = 0;
    for (auto* w : wanderers)
        legs += w->legs;
    // The test is on the sum, an average of one leg per agent, so one agent's extra legs can make
    // up for another's lack.
    if (legs < count) throw std::runtime_error("the agents did not get anywhere");
    const std::string name = "nav/agents_" + std::to_string(count);
    ctx.report(name + "/median", run.frameUs.median * 1e-3, "ms", Target{targetMs});
    ctx.report(name + "/p99", run.frameUs.p99 * 1e-3, "ms");
    ctx.report(name + "/legs", legs, "paths");
    engine::NavMeshCache::setDirectory({});
}

// The filter matches this name, not the figures' names: "nav/bake_100m" would not select it.
const bench::Registrar registerBake("nav/bake_and_load", bakeAndLoad);
// The filter is a substring match, so "nav/agents_20" also runs nav/agents_200.
const bench::Registrar registerAgents20("nav/agents_20", [](Context& ctx) { agents(ctx, 20, 0.1); });
const bench::Registrar registerAgents200("nav/agents_200", [](Context& ctx) { agents(ctx, 200, 1.25); });
const bench::Registrar registerAgents1000("nav/agents_1000", [](Context& ctx) { agents(ctx, 1000, 11.0); });

} // namespace
