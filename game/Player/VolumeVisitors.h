#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"

#include <vector>

/// Who is inside a trigger volume, by the object each touch stands for (`Collider::owner`): a character
/// that comes in with its hands and its shield volume arrives once and leaves once, so a pickup or a
/// hazard acts once per visit rather than once per collider.
class VolumeVisitors {
  public:
    /// Records a collider coming in; true when its owner had no collider inside before.
    bool Enter(engine::Collider& collider);
    /// Records a collider going out; true when it was its owner's last one inside.
    bool Exit(engine::Collider& collider);

  private:
    struct Visitor {
        engine::Handle<engine::GameObject> owner;
        std::vector<engine::Handle<engine::Collider>> parts;
    };
    std::vector<Visitor> inside_;
    void Forget(engine::Collider* part);
};
