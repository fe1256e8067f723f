#pragma once

namespace engine {

/// Registers VirtualCamera, FreeLookCamera and CameraBrain with the component registry (a second call does nothing).
void registerCameraRigComponents();

} // namespace engine
