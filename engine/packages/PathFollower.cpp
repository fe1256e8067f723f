/*
 * Advances a distance by speed and frame time, then puts the object at that distance along the
 * route. update settles the distance first, stopping at the ends of an open route or wrapping on a
 * looped one, and place only reads the result. Once arrived is set, nothing moves until it is
 * cleared, as restart and setPath do.
 */
#include "engine/packages/PathFollower.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

void PathFollower::setPath(WaypointPath* route) {
    path = route;
    restart();
}

void PathFollower::restart() {
    distanceTravelled = 0.0f;
    arrived = false;
}

void PathFollower::place(const WaypointPath& route) {
    Transform& t = transform();
    t.setPosition(route.positionAt(distanceTravelled));
    if (!faceTravel) return;
    glm::vec3 dir = route.directionAt(distanceTravelled) * (speed < 0.0f ? -1.0f : 1.0f);
    dir.y = 0.0f;
    if (glm::length(dir) < 1e-4f) return; // a vertical leg keeps the heading it had
    t.setRotation(glm::quatLookAtLH(glm::normalize(dir), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void PathFollower::update() {
    WaypointPath* route = path.get();
    if (!route) {
        Log::errorOnce("PathFollower.path." + gameObject().path(),
                       "PathFollower on '" + gameObject().path() + "' has no path; it stands still");
        // Once a path is set the component must be enabled again; setPath doesn't do that.
        setEnabled(false);
        return;
    }
    if (arrived) return;
    distanceTravelled += speed * Time::deltaTime();
    const float total = route->length();
    if (!route->looped) {
        if (distanceTravelled >= total) {
            // place still runs this frame, so the object lands exactly on the end: 9.9 m plus 0.3
            // on a 10 m route becomes 10.
            distanceTravelled = total;
            arrived = true;
        } else if (distanceTravelled < 0.0f) {
            distanceTravelled = 0.0f;
            arrived = true;
        }
    } else if (total > 0.0f) {
        distanceTravelled = std::fmod(distanceTravelled, total);
        // fmod keeps the sign, so going backwards past the start needs a lap added: -1 on a 20 m
        // loop becomes 19.
        if (distanceTravelled < 0.0f) distanceTravelled += total;
    }
    place(*route);
}

void PathFollower::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("path", path);
    v("speed", speed);
    v("distanceTravelled", distanceTravelled);
    v("faceTravel", faceTravel);
    v("arrived", arrived);
}

} // namespace engine
