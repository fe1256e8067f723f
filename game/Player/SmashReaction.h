#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

/// How a blow reads on the baby or goat that lands it: a smashed prop shivers harder and harder while
/// the blow winds up and the character recoils (a squash) as it breaks; a human knocked over staggers
/// back before it falls.
class SmashReaction : public engine::Behaviour {
  public:
    float shakeSeconds = 0.55f;  ///< real seconds of the wind-up shiver (the smash waits 0.6 s)
    float shakeMetres = 0.07f;   ///< the shiver's reach at its end
    float recoil = 4.0f;         ///< squash speed given to SquashStretch at the break
    float staggerDegrees = 16.0f; ///< how far a knocked human's body rocks back at first
    float staggerSeconds = 0.45f;

    /// The smash of `prop` has begun: shake it until it breaks.
    void Begin(engine::Handle<engine::GameObject> prop);
    /// The prop breaks now.
    void Hit();
    /// A human was knocked over: its `body` (the posed model, not the physics root) rocks back and
    /// settles; the character recoils.
    void Stagger(engine::Handle<engine::GameObject> body);
    /// The shiver's offset (metres, local) `t` real seconds into it.
    glm::vec3 ShakeAt(float t) const;
    /// The stagger's rock (degrees back) `t` seconds into it.
    float StaggerAt(float t) const;

    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Routine Shake(engine::Handle<engine::GameObject> prop);
    engine::Routine Rock(engine::Handle<engine::GameObject> body);
};
