/*
 * Adds the camera components to the shared registry under text names, binding some of their
 * setters and input controls as named methods.
 */
#include "engine/packages/RegisterCameraRig.h"

#include "engine/packages/CameraBrain.h"
#include "engine/packages/FreeLookCamera.h"
#include "engine/packages/VirtualCamera.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerCameraRigComponents() {
    static bool done = false;
    if (done) return;
    // The flag is a plain bool, so first calls must not overlap on two threads.
    done = true;
    auto& r = ComponentRegistry::instance();
    r.add<VirtualCamera>("VirtualCamera").method("SetPriority", &VirtualCamera::setPriority);
    // The base is given by its registered name, which the statement above has just added.
    r.add<FreeLookCamera>("FreeLookCamera")
        .base("VirtualCamera")
        .method("SetXAxisName", &FreeLookCamera::setXAxisName)
        .method("SetYAxisName", &FreeLookCamera::setYAxisName)
        .method("ClearAxisNames", &FreeLookCamera::clearAxisNames)
        .method("ZeroInput", &FreeLookCamera::zeroInput);
    r.add<CameraBrain>("CameraBrain").method("SetDefaultBlend", &CameraBrain::setDefaultBlend);
}

} // namespace engine
