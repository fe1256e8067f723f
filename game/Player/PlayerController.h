#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/physics/Rigidbody.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class HumansAi;

/// The baby/goat side's playable character: runs from the "Horizontal"/"Vertical" axes relative to
/// the main camera, holds its camera target at a fixed orientation, knocks human enemies down, is
/// stunned by obstacles, and offers the small jump, the jetpack jump, the win pose and the death.
class PlayerController : public engine::Behaviour {
  public:
    engine::Handle<engine::Animator> PlayerAnim;
    engine::Handle<engine::GameObject> cam; ///< the main camera; movement is relative to it (set at start)
    engine::Handle<engine::GameObject> PlayerBlood;     ///< shown on death; normally inactive
    engine::Handle<engine::GameObject> RebornEffect;    ///< shown by the game manager on revive
    engine::Handle<engine::GameObject> GrafftiParticle; ///< shown by the game manager on a win
    engine::Handle<engine::Rigidbody> _rb;
    float speed = 8.0f;                         ///< metres per second at full stick
    engine::Handle<HumansAi> GA;                ///< the human AI knocked down last
    engine::Handle<engine::GameObject> Jetpack; ///< shown during the jetpack jump
    bool isGrounded = false;
    engine::Handle<engine::GameObject> OrbitcamCameraTarget;
    float TopClamp = 70.0f;     ///< degrees
    float BottomClamp = -30.0f; ///< degrees
    float CameraAngleOverride = 0.0f;
    bool LockCameraPosition = false;
    float _orbitcamTargetYaw = 0.0f;
    float _orbitcamTargetPitch = 0.0f;
    glm::vec2 _inputlook{0.0f}; ///< look input; nothing feeds it, so the camera target keeps its heading
    static constexpr float _threshold = 0.01f;
    float Velocity = 0.0f; ///< stick deflection of this physics step, 0 to about 1.41

    /// The run-stop flag (shield.CloseRun, shared with the prop smash): while set the character does not
    /// move.
    static bool& CloseRun();

    // The movement and camera-target steps, shared with the human side's controller.
    /// Reads the stick, turns `body` toward the camera-relative direction (above a deflection of 0.1,
    /// by the fraction dt × 5) and, unless `stopped`, moves `rb` along the body's forward axis by
    /// speed × dt × deflection. Returns the deflection (0 when stopped).
    static float MoveStep(engine::Transform& body, engine::Rigidbody* rb, const engine::GameObject* camera,
                          float speed, bool stopped, float dt);
    /// Applies look input to yaw and pitch (degrees), wraps and clamps them and writes the target's
    /// world rotation (pitch + angleOverride, yaw, 0).
    static void HoldCameraTarget(engine::GameObject* target, float& yaw, float& pitch, glm::vec2 look,
                                 bool locked, float bottomClamp, float topClamp, float angleOverride);
    /// The world heading of `t` in degrees, 0 to 360 (0 faces +z).
    static float HeadingOf(const engine::Transform& t);

    /// Caught by an enemy: "Dead", "RealDeath", and the blood 0.5 s of real time later.
    void Die();
    /// Small jump (impulse 2000 up) when grounded.
    void GoatJump();
    /// Jetpack jump (impulse 4000 up + 2000 forward, jetpack shown 2.6 s) when grounded.
    void JumpController();
    void WinController();
    /// Footstep animation event.
    void PlayFootSound();

    void start() override;
    void fixedUpdate() override;
    void onDisable() override;
    void onDestroy() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    int _stuns = 0; ///< stun routines running; each holds the run-stop flag until it ends
    void ReleaseStuns();
    engine::Routine GoatDead();
    engine::Routine Flying();
    engine::Routine DieRoutine();
    void CameraRotation();
    void KnockDown(const engine::Collision& collision);
};
