// The autopilot's cost per frame on the 100 m bench field (50 boxes) with a level's worth of things
// to see: 12 toys, 15 props, 4 humans near the player and 200 plain objects. One step is a look at
// the World and a decision; a fresh planner also measures the path lengths of its first choice.

#include "bench/BenchField.h"
#include "bench/Harness.h"

#include "app/BotPerception.h"
#include "app/BotPlanner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavigationSystem.h"

#include <stdexcept>
#include <string>

namespace {

using bench::Context;
using bench::Target;

void botStep(Context& ctx) {
    bench::TempDir dir("tinyhavoc-bench-bot");
    engine::NavMeshCache::setDirectory(dir.path());
    engine::World world;
    bench::buildField(world, false);
    world.frame(bench::kFrameTime); // the surface bakes as it goes live
    auto& nav = world.system<engine::NavigationSystem>();
    const engine::NavMesh* mesh = nav.navMesh();
    if (!mesh) throw std::runtime_error("the bench field did not bake");

    auto place = [&](const std::string& name, const char* tag) {
        engine::GameObject* o = world.createObject(name);
        o->setTag(tag);
        o->transform().setPosition(bench::randomPointOnMesh(world));
        return o;
    };
    engine::GameObject* player = place("Player", "Player");
    place("Home", "TargetMission");
    for (int i = 0; i < 12; ++i)
        place("Toy" + std::to_string(i), app::BotPerception::toyTags()[i % 8].c_str());
    for (int i = 0; i < 15; ++i)
        place("Prop" + std::to_string(i), "Destroyable");
    for (int i = 0; i < 200; ++i)
        place("Scenery" + std::to_string(i), "Untagged");
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* human = place("Human" + std::to_string(i), "Enemy");
        human->transform().setPosition(
            player->transform().position() +
            glm::vec3(engine::Random::range(-6.0f, 6.0f), 0.0f, engine::Random::range(-6.0f, 6.0f)));
    }

    app::BotPerception perception;
    app::BotPlanner planner;
    app::BotCommand command;
    const auto look =
        bench::timeRuns(ctx.count(30, 5), ctx.count(2000, 100), [&] { (void)perception.read(world); });
    const app::BotView view = perception.read(world);
    const auto step = bench::timeRuns(ctx.count(30, 5), ctx.count(2000, 100),
                                      [&] { command = planner.step(view, mesh, bench::kFrameTime); });
    const auto fresh = bench::timeRuns(
        ctx.count(5, 1), ctx.count(300, 20), [&] { command = planner.step(view, mesh, bench::kFrameTime); },
        [&] { planner.reset(); });
    if (command.goal == app::BotCommand::Goal::None) throw std::runtime_error("the bot found nothing to do");

    ctx.report("bot/look/median", look.median, "us");
    ctx.report("bot/decide/median", step.median, "us", Target{100.0});
    ctx.report("bot/decide/p99", step.p99, "us");
    ctx.report("bot/first_choice/median", fresh.median, "us", Target{500.0});
    engine::NavMeshCache::setDirectory({});
}

const bench::Registrar registerBot("bot/step", botStep);

} // namespace
