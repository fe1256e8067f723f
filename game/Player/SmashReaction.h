#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

/// How a smash reads on the baby or goat that does it: the prop shivers harder and harder while the
/// blow winds up, and the character recoils (a squash) at the moment it breaks.
class SmashReaction : public engine::Behaviour {
  public:
    float shakeSeconds = 0.55f;  ///< real seconds of the wind-up shiver (the smash waits 0.6 s)
    float shakeMetres = 0.07f;   ///< the shiver's reach at its end
    float recoil = 3.0f;         ///< squash speed given to SquashStretch at the break

    /// The smash of `prop` has begun: shake it until it breaks.
    void Begin(engine::Handle<engine::GameObject> prop);
    /// The prop breaks now.
    void Hit();
    /// The shiver's offset (metres, local) `t` real seconds into it.
    glm::vec3 ShakeAt(float t) const;

    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Routine Shake(engine::Handle<engine::GameObject> prop);
};
