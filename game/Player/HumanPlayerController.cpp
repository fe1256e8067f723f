/*
 * Moves the human on each physics step and turns game events into animation triggers and sounds.
 * The movement and camera work is done by functions shared with PlayerController: fixedUpdate
 * passes them this object's state, stores the returned Velocity for the animator, then has the
 * orbit target held in place. isGrounded links jumping and landing: GoatJump clears it and a
 * contact with the ground sets it again.
 */
#include "game/Player/HumanPlayerController.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "game/GameSCripts/AudioManager.h"
#include "game/Player/PlayerController.h"

using engine::Animator;
using engine::GameObject;
using engine::Log;

namespace {

// Without an AudioManager instance the sound is silently skipped, so callers need no check.
void PlaySound(const char* name) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySound(name);
}

// A missing animator is ignored here because start has already reported it.
void Trigger(const engine::Handle<Animator>& anim, const char* name) {
    if (Animator* a = anim.get()) a->setTrigger(name);
}

} // namespace

void HumanPlayerController::start() {
    PlaySound("Game");
    _rb = gameObject().getComponent<engine::Rigidbody>();
    if (!_rb)
        Log::errorOnce("HumanPlayerController._rb." + gameObject().path(),
                       "HumanPlayerController: no Rigidbody on " + gameObject().path());
    // Overwritten only when there is a main camera; otherwise cam keeps the value it was given.
    if (engine::Camera* main = engine::Camera::main()) cam = &main->gameObject();
    if (!HumanAnim)
        Log::errorOnce("HumanPlayerController.HumanAnim." + gameObject().path(),
                       "HumanPlayerController: HumanAnim is not set on " + gameObject().path());
    // Seeds the yaw from the target's placed heading, so that the first camera hold starts from
    // there and not from the field's stored value.
    if (GameObject* target = OrbitcamCameraTarget.get())
        _orbitcamTargetYaw = PlayerController::HeadingOf(target->transform());
    else
        Log::errorOnce("HumanPlayerController.OrbitcamCameraTarget." + gameObject().path(),
                       "HumanPlayerController: OrbitcamCameraTarget is not set on " + gameObject().path());
}

void HumanPlayerController::fixedUpdate() {
    // The human side never reads the run-stop flag: the human always moves.
    Velocity = PlayerController::MoveStep(transform(), _rb.get(), cam.get(), speed, false,
                                          engine::Time::fixedDeltaTime());
    if (Animator* a = HumanAnim.get()) a->setFloat("vertical", Velocity);
    PlayerController::HoldCameraTarget(OrbitcamCameraTarget.get(), _orbitcamTargetYaw, _orbitcamTargetPitch,
                                       _inputlook, LockCameraPosition, BottomClamp, TopClamp,
                                       CameraAngleOverride);
}

void HumanPlayerController::onCollisionEnter(const engine::Collision& collision) {
    if (GameObject* other = collision.object.get(); other && other->compareTag("Ground")) isGrounded = true;
}

void HumanPlayerController::KillGoats() {
    Trigger(HumanAnim, "AttackTrigger");
}

void HumanPlayerController::GoatJump() {
    if (!isGrounded) return;
    // Cleared before the push, so another call does nothing until the next "Ground" contact.
    isGrounded = false;
    // An impulse changes speed by its size over the mass: 2000 N·s lifts a body of 100 kg at 20
    // m/s. Without a Rigidbody the jump animation still plays.
    if (engine::Rigidbody* rb = _rb.get())
        rb->addForce(glm::vec3(0.0f, 2000.0f, 0.0f), engine::ForceMode::Impulse);
    Trigger(HumanAnim, "Jump");
}

void HumanPlayerController::WinController() {
    Trigger(HumanAnim, "Win");
}

void HumanPlayerController::PlayHumanFootSound() {
    PlaySound("HumanFootSound");
}

void HumanPlayerController::visitFields(engine::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("HumanAnim", HumanAnim);
    v("cam", cam);
    v("GrafftiParticle", GrafftiParticle);
    v("_rb", _rb);
    v("speed", speed);
    v("isGrounded", isGrounded);
    v("OrbitcamCameraTarget", OrbitcamCameraTarget);
    v("TopClamp", TopClamp);
    v("BottomClamp", BottomClamp);
    v("CameraAngleOverride", CameraAngleOverride);
    v("LockCameraPosition", LockCameraPosition);
    v("_orbitcamTargetYaw", _orbitcamTargetYaw);
    v("_orbitcamTargetPitch", _orbitcamTargetPitch);
    v("_inputlook", _inputlook);
    // Exposed for reading only: the setter discards what a visitor writes, so loading fields
    // cannot change the threshold.
    v.property<float>(
        "_threshold", [] { return _threshold; }, [](float) {});
    v("Velocity", Velocity);
}
