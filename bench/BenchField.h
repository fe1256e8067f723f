#pragma once

// The benchmark field shared by the navigation and world figures: a 100 m x 100 m floor with 50 static
// 2 m boxes, and agents that walk to random reachable points.

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"

#include <glm/vec3.hpp>

namespace bench {

constexpr float kFieldHalfSize = 50.0f;
constexpr int kFieldBoxes = 50;

/// Builds the field (seeded, so every run gets the same boxes); with `colliders` the floor and boxes
/// are static physics geometry too. Returns the surface to bake.
engine::NavMeshSurface* buildField(engine::World& world, bool colliders);
/// A random point on the field's baked mesh.
glm::vec3 randomPointOnMesh(engine::World& world);

/// Picks a new random point on the mesh whenever its agent has arrived.
class Wanderer : public engine::Behaviour {
public:
    void start() override { agent_ = gameObject().getComponent<engine::NavMeshAgent>(); }
    void update() override;
    int legs = 0;

private:
    engine::NavMeshAgent* agent_ = nullptr;
};

} // namespace bench
