#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/navigation/NavMeshAgent.h"

/// A chasing human on the baby side: patrols the navigation mesh at speed 2 and runs at the player
/// at speed 5 (raising the HUD's danger warning) while the player is within `detectionRadius`.
class GrimanceMovement : public engine::Behaviour {
public:
    engine::Handle<engine::NavMeshAgent> navMeshAgent; ///< the agent on this object, taken at start
    engine::Handle<engine::GameObject> Target;         ///< the player (GameManager.ActivePlayer)
    float detectionRadius = 12.0f;                     ///< metres; at exactly this distance it chases
    bool Isend = false;                                ///< caught the player: never chases again

    static constexpr float kPatrolSpeed = 2.0f; ///< metres per second
    static constexpr float kChaseSpeed = 5.0f;  ///< metres per second

    /// Stops chasing for good.
    void TheEnd();
    /// Picks a new patrol point (hides the danger warning); false when none of a few draws was on
    /// the mesh, so the next frame tries again.
    bool MoveToRandomPosition();
    bool canRun() const { return CanRun; }

    void start() override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    float moveRadius = 30.0f;
    bool CanRun = false;
    bool once = false;
};
