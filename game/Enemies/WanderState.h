#pragma once

#include "engine/core/Handle.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/Enemies/BaseState.h"

#include <glm/vec3.hpp>

class Enemy;

/// Walks the enemy from one random navigation-mesh point to the next inside the 20 m square round the
/// level's origin (the middle of every place), whatever state its machine reports.
class WanderState : public BaseState {
  public:
    static constexpr float kHalfSquare = 10.0f;  ///< metres either side of the origin a point is drawn
    static constexpr float kSampleReach = 10.0f; ///< metres from the draw a mesh point may lie

    EnemyState Tick() override;
    const glm::vec3& destination() const { return targetPosition; }
    bool destinationDue() const { return reachedDestination; }

    void start() override;
    void update() override;
    void lateUpdate() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Handle<Enemy> _enemy;
    engine::Handle<engine::NavMeshAgent> agent;
    glm::vec3 targetPosition{0.0f};
    bool reachedDestination = true;

    /// A new destination; with no mesh point near the draw, nothing changes and the next frame draws again.
    void ChooseDestination();
};
