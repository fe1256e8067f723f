#include "engine/packages/RegisterPathFollower.h"

#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerPathFollowerComponents() {
    static bool done = false;
    if (done) return;
    done = true;
}

} // namespace engine
