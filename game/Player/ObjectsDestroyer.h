#pragma once

#include "engine/core/Behaviour.h"

/// A prop (the car) that explodes when the player runs into it: a pooled "CarExplosion" above it, the
/// "Crash" sound, and the prop goes 0.1 s later.
class ObjectsDestroyer : public engine::Behaviour {
  public:
    /// Seconds from the explosion to the destroy of the prop.
    static constexpr float kDestroyDelay = 0.1f;

    void onCollisionEnter(const engine::Collision& collision) override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    // The prop still stands for 0.1 s after it blew up; a second touch then must not blow it up again.
    bool _exploded = false;
};
