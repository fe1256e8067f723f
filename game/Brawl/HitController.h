#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/packages/RagdollMixer.h"
#include "engine/physics/Rigidbody.h"
#include "game/Brawl/CharController.h"
#include "game/Player/lookatcamera.h"

#include <glm/vec3.hpp>
#include <string>
#include <vector>

/// A brawler's fighting state: down or standing, hittable or not, which opponents the current swing
/// already hit, and the knock-down, the short slow-down and the stand-up that follow a hit. On map 4
/// it gives the character its floating team-colour canvas.
class HitController : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::GameObject>> hitBodyParts; ///< contact with these counts as a hit
    engine::Handle<engine::GameObject> head;                      ///< not read
    std::string hitParticle;                                      ///< effect template made at the hit point
    bool canDie = false;    ///< a hit knocks the character down
    bool isNeutral = false; ///< not read

    static inline bool hit = false; ///< scratch flag of TakeHit

    /// Time scale while a hit slows the game down.
    static constexpr float kSlowScale = 0.1f;

    bool IsDead() const { return dead; }
    bool CanGetHit() const { return CanHitMe; }

    /// A swing starts: no opponent is hit by it yet.
    void Attack();
    /// Stands the character up, unless its ragdoll still slides or spins.
    void Revive();
    /// Whether the current swing may hit `target`.
    bool CanHitThisTarget(HitController* target) const;
    /// Records `target` as hit by the current swing.
    void GiveHit(HitController* target);
    /// A hit on body part `go` at `point`, pushing along `impulse`; false when it does not count.
    bool TakeHit(engine::GameObject* go, const glm::vec3& point, const glm::vec3& impulse, int TeamNum1);
    /// Knocks the character down.
    void Die();
    void UpdateCanHit() { CanHitMe = true; }
    void UpdateTeamColour(int) {}

    /// Every hit controller alive now, for swings looking for what their fists touch.
    static std::vector<HitController*> Live();
    /// The hit controller whose hitBodyParts hold `part`, or nullptr.
    static HitController* OwnerOf(const engine::GameObject& part);
    bool HasBodyPart(const engine::GameObject& part) const;
    CharController* Character() const { return charController.get(); }
    lookatcamera* Canvas() const { return My_Canvas.get(); }

    void awake() override;
    void start() override;
    void lateUpdate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    engine::Routine SlowDown();
    void EndSlowDown();
    static bool AnySlowing();
    bool RagdollMoving() const;

    bool slowing_ = false; // this controller's slow-down holds the time scale

    bool IsPlayer = false;
    std::string ColourCanvasTemplate;
    engine::Handle<lookatcamera> My_Canvas;
    engine::Handle<CharController> charController;
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::Rigidbody> rb;
    engine::Handle<engine::RagdollMixer> ramecanMixer;
    std::vector<engine::Handle<HitController>> hitTargets;
    bool dead = false;
    bool CanHitMe = true;
    float deadTimer = 0.0f;
    float deadTime = 1.0f;
};
