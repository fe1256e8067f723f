// The world the characters move in, measured whole: the bench field with its baked mesh, N agents at
// 3.5 m/s walking to random reachable points, each carrying a kinematic body, and N dynamic 0.5 m
// boxes of mass 1 dropped from random heights. Physics at 50 Hz, frames at 60 Hz.

#include "bench/BenchField.h"
#include "bench/Harness.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <stdexcept>
#include <string>

namespace {

// Times frames of a world where navigation and physics work together, with equal numbers of
// walking agents and falling boxes. The field must be baked before agents are created, since their
// starting points are picked on its mesh. After the run the total of legs walked is checked, and
// only then are the timings and the body count reported. The mesh cache uses a temporary directory
// that is declared before the World and so outlasts it.
void fullScene(bench::Context& ctx, int count, double targetMs) {
    bench::TempDir dir("tinyhavoc-bench-world");
    engine::NavMeshCache::setDirectory(dir.path());
    engine::World world;
    bench::buildField(world, true);
    world.frame(0.0f); // the surface bakes as it goes live
    std::vector<bench::Wanderer*> wanderers;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* o = world.createObject("Agent" + std::to_string(i));
        o->transform().setPosition(bench::randomPointOnMesh(world));
        auto* body = o->addComponent<engine::Rigidbody>();
        // The agent moves the object; a kinematic body follows it instead of being driven by
        // gravity and contacts.
        body->setKinematic(true);
        auto* capsule = o->addComponent<engine::CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.8f;
        // Half the height of 1.8, which puts the bottom of the capsule at the object's origin.
        capsule->center = {0.0f, 0.9f, 0.0f};
        o->addComponent<engine::NavMeshAgent>();
        wanderers.push_back(o->addComponent<bench::Wanderer>());
    }
    for (int i = 0; i < count; ++i) {
        engine::GameObject* o = world.createObject("Crate" + std::to_string(i));
        // Keeps the boxes' centres at least 2 m inside the field's edges.
        const float h = bench::kFieldHalfSize - 2.0f;
        o->transform().setPosition({engine::Random::range(-h, h), engine::Random::range(3.0f, 15.0f),
                                    engine::Random::range(-h, h)});
        o->addComponent<engine::Rigidbody>()->setMass(1.0f);
        o->addComponent<engine::BoxCollider>()->size = glm::vec3(0.5f);
    }
    // Six frames at 60 Hz span five physics steps at 50 Hz, so frames differ in cost by whether a
    // step falls in them.
    const auto run = bench::runFrames(world, ctx.count(120, 30), ctx.count(3000, 300));
    int legs = 0;
    for (auto* w : wanderers) legs += w->legs;
    if (legs < count) throw std::runtime_error("the agents did not get anywhere");
    const std::string name = "world/agents_and_boxes_" + std::to_string(count);
    ctx.report(name + "/median", run.frameUs.median * 1e-3, "ms", bench::Target{targetMs});
    ctx.report(name + "/p99", run.frameUs.p99 * 1e-3, "ms");
    ctx.report(name + "/bodies", world.system<engine::PhysicsWorld>().bodyCount(), "bodies");
    engine::NavMeshCache::setDirectory({});
}

// Filtering on "agents_and_boxes_20" also selects the 200 run, because the match is by substring.
const bench::Registrar register20("world/agents_and_boxes_20", [](bench::Context& c) { fullScene(c, 20, 0.1); });
const bench::Registrar register200("world/agents_and_boxes_200", [](bench::Context& c) { fullScene(c, 200, 1.25); });
const bench::Registrar register1000("world/agents_and_boxes_1000", [](bench::Context& c) { fullScene(c, 1000, 11.0); });

} // namespace
