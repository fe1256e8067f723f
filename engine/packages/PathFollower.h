#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/packages/WaypointPath.h"

namespace engine {

/// Moves its object along a WaypointPath at a steady speed while it is enabled; disabling it pauses the
/// walk where it is and enabling it again goes on from there. At the end of an open route it stops and
/// reports `arrived`; a looped route goes round for ever. Typical use: leave it disabled in the scene,
/// then give it a path and enable it when the walk should begin.
class PathFollower : public Behaviour {
public:
    Handle<WaypointPath> path;     ///< the route; nothing moves without one
    float speed = 3.0f;            ///< metres per second of scaled time (a walk 1.5, a run 4)
    float distanceTravelled = 0.0f; ///< metres from the route's first point
    bool faceTravel = true;        ///< turn the object (about the vertical) to face where it goes
    bool arrived = false;          ///< reached the end of an open route

    /// Sets the route and starts it from its first point.
    void setPath(WaypointPath* route);
    /// Sets `speed` in metres per second (negative walks backwards).
    void setSpeed(float metresPerSecond) { speed = metresPerSecond; }
    /// Back to the first point of the route (on the next update).
    void restart();

    void update() override;
    void visitFields(FieldVisitor& v) override;

private:
    /// Puts the object at `distanceTravelled` along the route, facing its travel if asked.
    void place(const WaypointPath& route);
};

} // namespace engine
