#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/physics/Rigidbody.h"

#include <glm/vec2.hpp>

/// The human side's playable character: runs like the baby side's controller (camera-relative stick,
/// fixed camera target) but is never stopped or stunned; it jumps, plays the catch and the win pose.
class HumanPlayerController : public engine::Behaviour {
  public:
    engine::Handle<engine::Animator> HumanAnim;
    engine::Handle<engine::GameObject> cam;             ///< the main camera (set at start)
    engine::Handle<engine::GameObject> GrafftiParticle; ///< shown by the game manager on a win
    engine::Handle<engine::Rigidbody> _rb;
    float speed = 5.0f; ///< metres per second at full stick
    bool isGrounded = false;
    engine::Handle<engine::GameObject> OrbitcamCameraTarget;
    float TopClamp = 70.0f;
    float BottomClamp = -30.0f;
    float CameraAngleOverride = 0.0f;
    bool LockCameraPosition = false;
    float _orbitcamTargetYaw = 0.0f;
    float _orbitcamTargetPitch = 0.0f;
    glm::vec2 _inputlook{0.0f};
    static constexpr float _threshold = 0.01f;
    float Velocity = 0.0f;

    /// The catch: sets "AttackTrigger" (once per caught goat).
    void KillGoats();
    /// Small jump (impulse 2000 up) when grounded.
    void GoatJump();
    void WinController();
    /// Footstep animation event.
    void PlayHumanFootSound();

    void start() override;
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void visitFields(engine::FieldVisitor& v) override;
};
