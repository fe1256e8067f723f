#pragma once

namespace engine {

/// Registers the on-screen controls TouchJoystick, TouchButton and TouchDragArea, and what follows the
/// device in use, OnScreenControls and DevicePrompt, with the ComponentRegistry. A second call does
/// nothing.
void registerInputComponents();

} // namespace engine
