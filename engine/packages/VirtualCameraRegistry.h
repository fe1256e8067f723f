#pragma once

#include "engine/core/WorldSystem.h"

#include <vector>

namespace engine {

class VirtualCamera;
class World;

/// The virtual cameras of one World that are live now, so the CameraBrain picks among a handful
/// each frame instead of searching every object. Cameras join and leave as they go live or stop.
class VirtualCameraRegistry : public WorldSystem {
  public:
    explicit VirtualCameraRegistry(World&) {}

    void add(VirtualCamera& camera);
    void remove(VirtualCamera& camera);
    /// The live cameras, in the order they went live.
    const std::vector<VirtualCamera*>& cameras() const { return cameras_; }

  private:
    std::vector<VirtualCamera*> cameras_;
};

} // namespace engine
