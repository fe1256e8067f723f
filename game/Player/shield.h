#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <string>

/// The character's contact volume for props and speed balls: smashes "Destroyable", "Props" and
/// "Bins" props (counting each at once, holding the character still for the smash), and shows the
/// shield effect for 4 s when it touches a speed ball.
class shield : public engine::Behaviour {
  public:
    /// While true the baby/goat controller does not move the character. Process-wide.
    static inline bool CloseRun = false;

    engine::Handle<engine::GameObject> BoxObj;         ///< hidden for good at the first speed ball
    engine::Handle<engine::GameObject> ShieldParticle; ///< the shield effect, normally inactive
    engine::Handle<engine::Animator> GoatAnimator;

    /// Shows ShieldParticle for 4 s (scaled time).
    engine::Routine Shielding();
    /// The smash of prop `other` of kind `number` (0 "Destroyable", 1 "Props", 2 "Bins"); its two
    /// 600 ms waits are in real time, so it finishes while the game is paused.
    engine::Routine AttackFun(engine::Handle<engine::GameObject> other, int number);
    /// Smashes still playing on this shield.
    int smashesRunning() const { return _smashes; }

    void onTriggerEnter(engine::Collider& other) override;
    void onDisable() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    int _smashes = 0;
};
