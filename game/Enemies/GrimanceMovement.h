#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/Enemies/HumanPace.h"

#include <glm/vec3.hpp>
#include <optional>

/// A chasing human on the baby side: patrols the navigation mesh at speed 2 and runs at the player
/// (speed 5 unless the level's pace says otherwise, raising the HUD's danger warning) while the
/// player is within `detectionRadius`.
class GrimanceMovement : public engine::Behaviour {
public:
    /// What the human is doing, as the player is shown it (icons over the head, the minimap, the
    /// danger warning): patrolling; has just noticed the player (the first moments of a chase);
    /// chasing; lost track (a few seconds after the player got away).
    enum class Alert { Patrolling, Noticed, Chasing, LostTrack };
    static constexpr float kNoticedSeconds = 0.75f;
    static constexpr float kLostTrackSeconds = 3.0f;
    Alert alert() const { return alert_; }

    engine::Handle<engine::NavMeshAgent> navMeshAgent; ///< the agent on this object, taken at start
    engine::Handle<engine::GameObject> Target;         ///< the player (GameManager.ActivePlayer)
    float detectionRadius = 12.0f;                     ///< metres; at exactly this distance it chases
    bool Isend = false;                                ///< caught the player: never chases again

    static constexpr float kPatrolSpeed = 2.0f; ///< metres per second
    static constexpr float kChaseSpeed = 5.0f;  ///< metres per second, unless the level's pace differs
    /// While the level's calm start lasts, patrol points lie at least this far from the player
    /// (beyond the widest sight of the places, so a human crossing to one does not meet the player).
    static constexpr float kCalmDistance = 14.0f;

    /// The level's pace: scales the sight this human was placed with (once, however often it is
    /// set), sets its chase speed and starts its calm start.
    void SetPace(const HumanPace& pace);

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
    float chaseSpeed = kChaseSpeed;
    Alert alert_ = Alert::Patrolling;
    float alertFor_ = 0.0f; ///< seconds in the current alert state
    void SetAlert(bool seesPlayer);
    float calmLeft = 0.0f;   ///< seconds of play left in the calm start
    float placedSight = -1;  ///< detectionRadius before any pace (negative: no pace set yet)

    /// A patrol point within moveRadius; during the calm start, the draw farthest from the player.
    std::optional<glm::vec3> DrawPatrolPoint(const glm::vec3& here);
};

template <> struct engine::EnumNames<GrimanceMovement::Alert> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Patrolling", "Noticed", "Chasing", "LostTrack"};
};
