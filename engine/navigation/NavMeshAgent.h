#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/navigation/NavMesh.h"

#include <glm/vec3.hpp>

namespace engine {

class NavigationSystem;
class Rigidbody;

/// Walks its object over the World's active NavMesh (a Detour crowd agent). The NavigationSystem
/// moves it once a frame after routines: position on the mesh surface, and, with updateRotation,
/// a turn towards its velocity. Game code moving the transform itself counts as a warp.
class NavMeshAgent : public Behaviour {
  public:
    /// Heads for the mesh point nearest to `target` (within a few metres). False when the target
    /// is off the mesh (logged once until a destination is accepted), or the agent is not on a mesh.
    bool setDestination(const glm::vec3& target);
    /// The destination accepted last (snapped onto the mesh).
    const glm::vec3& destination() const { return destination_; }
    /// Forgets the path; the agent slows to a halt.
    void resetPath();

    bool isStopped() const { return isStopped_; }
    /// Halts at once (path kept) or lets it go on along its path.
    void setStopped(bool stopped);
    void stop() { setStopped(true); }
    void resume() { setStopped(false); }

    float speed() const { return speed_; }
    void setSpeed(float metresPerSecond); ///< typical 2-5, default 3.5
    float acceleration() const { return acceleration_; }
    void setAcceleration(float metresPerSecondSquared); ///< default 8
    float angularSpeed() const { return angularSpeed_; }
    void setAngularSpeed(float degreesPerSecond) { angularSpeed_ = degreesPerSecond; } ///< default 120
    float stoppingDistance() const { return stoppingDistance_; }
    /// Halts this far (metres) from the destination; 0 walks all the way.
    void setStoppingDistance(float metres) { stoppingDistance_ = metres < 0.0f ? 0.0f : metres; }
    float radius() const { return radius_; }
    void setRadius(float metres); ///< default 0.4
    float height() const { return height_; }
    void setHeight(float metres); ///< default 1.8
    int areaMask() const { return areaMask_; }
    /// Areas it may walk (bit n = area n; -1 all).
    void setAreaMask(int mask);
    bool updateRotation() const { return updateRotation_; }
    void setUpdateRotation(bool turn) { updateRotation_ = turn; }

    /// Metres left along the path's corners; 0 with no destination, +infinity while the path is
    /// being searched for or when none was found.
    float remainingDistance() const;
    /// A destination was set and its path is still being searched for.
    bool pathPending() const;
    /// It has a path to its destination (it keeps it on arrival, until resetPath or a new one).
    bool hasPath() const;
    /// World-space velocity, metres per second.
    glm::vec3 velocity() const;
    /// Moves onto the mesh point nearest to `position` (within 1 m); false when there is none.
    bool warp(const glm::vec3& position);
    /// Placed on the active mesh (so moving).
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }

    void visitFields(FieldVisitor& v) override;
    void onLiveChanged(bool live) override;
    /// Keeps the rigid body on this object (if any) kinematic while the agent drives it; the body
    /// gets back its own setting when the agent stops being live.
    void keepBodyKinematic();

  private:
    friend class NavigationSystem;
    void paramsChanged();

    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float angularSpeed_ = 120.0f;
    float stoppingDistance_ = 0.0f;
    float radius_ = 0.4f;
    float height_ = 1.8f;
    int areaMask_ = kAllNavAreas;
    bool updateRotation_ = true;
    bool isStopped_ = false;

    // Run-time state the system keeps.
    NavigationSystem* system_ = nullptr; // set while live
    int crowdIndex_ = -1;
    bool placementPending_ = false;
    bool hasDestination_ = false;
    bool halted_ = false; // maxSpeed 0 in the crowd (stopped, or inside the stopping distance)
    bool offMeshLogged_ = false;
    bool destinationWarned_ = false;
    bool inactiveWarned_ = false;
    glm::vec3 destination_{0.0f};
    glm::vec3 lastPosition_{0.0f}; // where the system last put the transform
    Handle<Rigidbody> body_;
    bool bodyWasDynamic_ = false;
};

} // namespace engine
