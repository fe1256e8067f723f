#include "engine/packages/RegisterMinimap.h"

#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerMinimapComponents() {
    static bool done = false;
    if (done) return;
    done = true;
}

} // namespace engine
