/*
 * Adds the route and follower components to the shared registry once per process; SetSpeed and
 * Restart are bound by name, while setPath is not.
 */
#include "engine/packages/RegisterPathFollower.h"

#include "engine/packages/PathFollower.h"
#include "engine/packages/WaypointPath.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerPathFollowerComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = ComponentRegistry::instance();
    r.add<WaypointPath>("WaypointPath");
    r.add<PathFollower>("PathFollower")
        .method("SetSpeed", &PathFollower::setSpeed)
        .method("Restart", &PathFollower::restart);
}

} // namespace engine
