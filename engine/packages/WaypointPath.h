#pragma once

#include "engine/core/Behaviour.h"

#include <glm/vec3.hpp>
#include <vector>

namespace engine {

/// A route of waypoints, given in the local space of its own object (so moving or turning the object
/// moves the whole route). A follower measures progress along it in metres from the first point.
class WaypointPath : public Behaviour {
public:
    std::vector<glm::vec3> points; ///< waypoints in this object's local space, metres
    bool looped = false;           ///< the route closes back from the last point to the first

    /// Number of waypoints (a usable route has at least one).
    int pointCount() const { return static_cast<int>(points.size()); }
    /// Waypoint `index` in world space; an index past the list is clamped to it (origin when empty).
    glm::vec3 worldPoint(int index) const;
    /// Length of the route in metres, including the closing leg when looped (0 with fewer than 2 points).
    float length() const;
    /// The world position `distance` metres along the route: clamped to the ends, or wrapped when looped.
    glm::vec3 positionAt(float distance) const;
    /// The unit travel direction at `distance` metres (zero when the route has no length).
    glm::vec3 directionAt(float distance) const;

    void visitFields(FieldVisitor& v) override;

private:
    /// The leg that `distance` falls on and the metres into it; false when the route has no length.
    bool locate(float distance, int& leg, float& into) const;
    int legCount() const;
};

} // namespace engine
