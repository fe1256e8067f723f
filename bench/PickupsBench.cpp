// The tagged effect pool: what one request costs once the level's copies exist (a queue rotation,
// a placement and the request's warning line).

#include "bench/Harness.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneFile.h"
#include "game/GameRegistry.h"
#include "game/Player/B_ObjectPooler.h"

#include <stdexcept>

namespace {

// Builds a small world from an inline scene with two tagged pools of 8 copies, then times batches
// of requests that alternate between the tags. Component types are registered before the scene is
// built because the scene names them by string. One frame must run before the pool is used.
void pool(bench::Context& ctx) {
    engine::AudioSystem::configure(engine::AudioSystem::Backend::Null);
    engine::registerEngineComponents();
    registerGameComponents();
    engine::World world;
    world.makeCurrent();
    engine::LoadReport report;
    engine::Json doc = {
        {"objects",
         {{{"name", "Pools"},
           {"components",
            {{{"type", "B_ObjectPooler"},
              {"fields",
               {{"_pools",
                 {{{"tag", "DestroyProps"}, {"template", "templates/effects/DestroyProps.json"}, {"size", 8}},
                  {{"tag", "CoinsTick"},
                   {"template", "templates/effects/CoinsTick.json"},
                   {"size", 8}}}}}}}}}}}}};
    engine::SceneFile::build(world, engine::SceneFile::prepare(doc, "bench", report), world.activeScene(),
                             report);
    world.frame(bench::kFrameTime); // the pool starts and makes its copies
    B_ObjectPooler* p = B_ObjectPooler::instance.get();
    // Stops a run whose copies were not made, and guards the pointer used in the timed loop.
    if (!p || p->CountOf("DestroyProps") != 8) throw std::runtime_error("the pool did not start");

    engine::Log::setStderrLevel(engine::LogLevel::Error); // every request logs a warning line
    // One sample covers 1,000 requests, 500 per tag, which spreads the cost of reading the clock
    // over them.
    constexpr int kBatch = 1000;
    const glm::quat still(1, 0, 0, 0);
    const auto run = bench::timeRuns(ctx.count(5, 1), ctx.count(50, 5), [&] {
        for (int k = 0; k < kBatch; ++k)
            p->SpawnFromPool(k % 2 ? "DestroyProps" : "CoinsTick", {float(k % 7), 1, 0}, still);
    });
    engine::Log::setStderrLevel(engine::LogLevel::Warning);
    // Microseconds per batch become nanoseconds per request: a 1,500 us batch gives 1,500 * 1000 /
    // 1000 = 1,500 ns.
    ctx.report("pickups/spawn_from_pool/median", run.median * 1000.0 / kBatch, "ns", bench::Target{2000.0});
}

const bench::Registrar registerPool("pickups/spawn_from_pool", pool);

} // namespace
