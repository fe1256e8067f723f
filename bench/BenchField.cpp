/*
 * Builds the field and keeps agents walking over it. The boxes come from the engine's seeded
 * random sequence, while walk targets are random points snapped to the navigation mesh, so the
 * surface must be baked before points are asked for.
 */
#include "bench/BenchField.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"

#include <string>

namespace bench {

engine::NavMeshSurface* buildField(engine::World& world, bool colliders) {
    engine::Random::seed(7);
    engine::GameObject* root = world.createObject("BenchField");
    auto addBox = [&](const std::string& name, glm::vec3 at, glm::vec3 size, bool walkable) {
        engine::GameObject* o = world.createObject(name, &root->transform());
        o->transform().setLocalPosition(at);
        auto* s = o->addComponent<engine::NavMeshSource>();
        s->size = size;
        s->walkable = walkable;
        if (colliders) o->addComponent<engine::BoxCollider>()->size = size;
    };
    // Centred 0.1 below zero and 0.2 thick, so the floor's top lies at y = 0 and the 2 m boxes,
    // centred at y = 1, stand on it.
    addBox("Floor", {0.0f, -0.1f, 0.0f}, {2.0f * kFieldHalfSize, 0.2f, 2.0f * kFieldHalfSize}, true);
    for (int i = 0; i < kFieldBoxes; ++i) {
        // The 3 m margin keeps box centres within 47 m of the middle, so their sides reach 48 m at
        // most.
        const float x = engine::Random::range(-kFieldHalfSize + 3.0f, kFieldHalfSize - 3.0f);
        const float z = engine::Random::range(-kFieldHalfSize + 3.0f, kFieldHalfSize - 3.0f);
        addBox("Box" + std::to_string(i), {x, 1.0f, z}, glm::vec3(2.0f), false);
    }
    return root->addComponent<engine::NavMeshSurface>();
}

glm::vec3 randomPointOnMesh(engine::World& world) {
    auto& nav = world.system<engine::NavigationSystem>();
    // Draws until a point snaps to the mesh; there is no limit on tries, so a baked mesh is a
    // precondition.
    for (;;) {
        const glm::vec3 p(engine::Random::range(-kFieldHalfSize, kFieldHalfSize), 0.0f,
                          engine::Random::range(-kFieldHalfSize, kFieldHalfSize));
        if (const auto hit = nav.samplePosition(p, 2.0f)) return hit->position;
    }
}

void Wanderer::update() {
    if (!agent_ || agent_->pathPending() || agent_->remainingDistance() > 0.5f) return;
    auto& nav = gameObject().world().system<engine::NavigationSystem>();
    for (int tries = 0; tries < 4; ++tries) {
        const glm::vec3 p(engine::Random::range(-kFieldHalfSize, kFieldHalfSize), 0.0f,
                          engine::Random::range(-kFieldHalfSize, kFieldHalfSize));
        if (const auto hit = nav.samplePosition(p, 2.0f)) {
            // A refused destination is not counted, and the next update may try again.
            if (agent_->setDestination(hit->position)) ++legs;
            return;
        }
    }
}

} // namespace bench
