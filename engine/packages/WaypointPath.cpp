/*
 * Measures a route of straight legs and maps a distance to a point or direction on it.
 * positionAt() and directionAt() both rely on locate() to find the leg. Nothing is cached: every
 * call measures the legs again in world space, so edits to the points or the transform count at
 * once.
 */
#include "engine/packages/WaypointPath.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine {

glm::vec3 WaypointPath::worldPoint(int index) const {
    if (points.empty()) return transform().position();
    const int i = std::clamp(index, 0, pointCount() - 1);
    return transform().transformPoint(points[static_cast<size_t>(i)]);
}

int WaypointPath::legCount() const {
    if (points.size() < 2) return 0;
    // Four points make 4 legs when looped and 3 when open.
    return looped ? pointCount() : pointCount() - 1;
}

float WaypointPath::length() const {
    float total = 0.0f;
    const int legs = legCount();
    for (int leg = 0; leg < legs; ++leg)
        total += glm::length(worldPoint((leg + 1) % pointCount()) - worldPoint(leg));
    return total;
}

// Walks the legs, subtracting each length until the rest fits. With legs of 3 m and 4 m, distance
// 5 gives leg 1 and 2 m into it. On false, `leg` and `into` must not be used.
bool WaypointPath::locate(float distance, int& leg, float& into) const {
    const float total = length();
    if (total <= 0.0f) return false;
    if (looped) {
        distance = std::fmod(distance, total);
        // fmod keeps the sign: -1 on a 10 m loop becomes 9.
        if (distance < 0.0f) distance += total;
    } else {
        distance = std::clamp(distance, 0.0f, total);
    }
    const int legs = legCount();
    auto legLength = [&](int l) { return glm::length(worldPoint((l + 1) % pointCount()) - worldPoint(l)); };
    // Zero-length legs (a repeated point) are passed over so the direction stays defined.
    for (leg = 0; leg < legs; ++leg) {
        const float l = legLength(leg);
        // A distance exactly on a corner belongs to the leg that ends there.
        if (l > 0.0f && distance <= l) {
            into = distance;
            return true;
        }
        distance -= l;
    }
    // Rounding left a sliver past the end: the end of the last leg that has a length.
    for (leg = legs - 1; leg >= 0; --leg)
        if (const float l = legLength(leg); l > 0.0f) {
            into = l;
            return true;
        }
    return false;
}

glm::vec3 WaypointPath::positionAt(float distance) const {
    int leg = 0;
    float into = 0.0f;
    // Without any length, the first waypoint stands for the whole route.
    if (!locate(distance, leg, into)) return worldPoint(0);
    const glm::vec3 a = worldPoint(leg);
    const glm::vec3 b = worldPoint((leg + 1) % pointCount());
    const float legLength = glm::length(b - a);
    return legLength > 0.0f ? a + (b - a) * (into / legLength) : a;
}

glm::vec3 WaypointPath::directionAt(float distance) const {
    int leg = 0;
    float into = 0.0f;
    if (!locate(distance, leg, into)) return glm::vec3(0.0f);
    const glm::vec3 d = worldPoint((leg + 1) % pointCount()) - worldPoint(leg);
    const float len = glm::length(d);
    return len > 0.0f ? d / len : glm::vec3(0.0f);
}

void WaypointPath::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("points", points);
    v("looped", looped);
}

} // namespace engine
