#pragma once

namespace engine {

/// Registers the on-screen controls TouchJoystick, TouchButton and TouchDragArea with the
/// ComponentRegistry. A second call does nothing.
void registerInputComponents();

} // namespace engine
