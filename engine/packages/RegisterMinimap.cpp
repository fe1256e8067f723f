/*
 * Adds the minimap and marker components to the shared registry, once per process by means of a
 * static flag, and binds no named methods to them.
 */
#include "engine/packages/RegisterMinimap.h"

#include "engine/packages/Minimap.h"
#include "engine/packages/MinimapMarker.h"
#include "engine/packages/TargetMarker.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerMinimapComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = ComponentRegistry::instance();
    r.add<Minimap>("Minimap");
    r.add<MinimapMarker>("MinimapMarker");
    r.add<TargetMarker>("TargetMarker");
}

} // namespace engine
