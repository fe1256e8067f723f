/*
 * Adds the on-screen control components to the ComponentRegistry, each under its class name.
 */
#include "engine/input/RegisterInput.h"

#include "engine/packages/DevicePrompt.h"
#include "engine/packages/OnScreenControls.h"
#include "engine/packages/TouchButton.h"
#include "engine/packages/TouchDragArea.h"
#include "engine/packages/TouchJoystick.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerInputComponents() {
    auto& r = ComponentRegistry::instance();
    // TouchJoystick stands for the whole set: it is added first, so finding it means the
    // registration was already made.
    if (r.find("TouchJoystick")) return; // once per process
    r.add<TouchJoystick>("TouchJoystick");
    r.add<TouchButton>("TouchButton");
    r.add<TouchDragArea>("TouchDragArea");
    r.add<OnScreenControls>("OnScreenControls");
    r.add<DevicePrompt>("DevicePrompt");
}

} // namespace engine
