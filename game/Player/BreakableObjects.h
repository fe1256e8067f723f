#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <vector>

/// A crate or stack that falls apart when the player runs into it: the intact model hides, the loose
/// pieces drop their kinematic hold and scatter, and the whole thing goes 5 s later. Its own box
/// collider is what it stands on; switching it off at the break makes it break only once.
class BreakableObjects : public engine::Behaviour {
  public:
    std::vector<engine::Handle<engine::GameObject>> Boxes; ///< loose pieces, each with a kinematic Rigidbody
    std::vector<engine::Handle<engine::GameObject>> InActivateableChunks; ///< the intact model's parts

    /// Seconds from the break to the destroy of the object.
    static constexpr float kDestroyDelay = 5.0f;

    void onCollisionEnter(const engine::Collision& collision) override;
    void visitFields(engine::FieldVisitor& v) override;
};
