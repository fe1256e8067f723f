/*
 * Each physics step turns the stick into a rotation and a Rigidbody move, passes the deflection to
 * the animator and rewrites the camera target. Collisions branch by tag into a knock-down, a stun
 * or a landing. A stun raises the shared run-stop flag, which MoveStep receives as `stopped`, and
 * a counter of running stuns lets deactivation or destruction clear that flag. Both jumps consume
 * isGrounded, which contact with "Ground" sets again. Stun, flight and death continue as routines
 * beside the movement.
 */
#include "game/Player/PlayerController.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "game/Enemies/HumansAi.h"
#include "game/GameSCripts/AudioManager.h"
#include "game/GameSCripts/UIManager.h"
#include "game/Player/B_ObjectPooler.h"
#include "game/Player/shield.h"
#include "game/Player/PlayerRunStats.h"
#include "game/Player/SmashReaction.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

using engine::Animator;
using engine::Collision;
using engine::ForceMode;
using engine::GameObject;
using engine::Handle;
using engine::Log;

namespace {

constexpr glm::vec3 kUp(0.0f, 1.0f, 0.0f);

void PlaySound(const char* name) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySound(name);
}
void StopSound(const char* name) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->StopSound(name);
}

void Trigger(const Handle<Animator>& anim, const char* name) {
    if (Animator* a = anim.get()) a->setTrigger(name);
}

void SetActive(const Handle<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->setActive(active);
}

// The pooled stun effect; a scene without the pool stuns without it.
GameObject* SpawnAccident(const glm::vec3& position) {
    B_ObjectPooler* pool = B_ObjectPooler::instance.get();
    if (!pool) {
        Log::warningOnce("PlayerController.Accident",
                         "PlayerController: no object pool; the stun shows no \"Accident\" effect");
        return nullptr;
    }
    return pool->SpawnFromPool("Accident", position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

} // namespace

// Returned by reference, so writing through it changes the one flag that all users of
// shield::CloseRun see.
bool& PlayerController::CloseRun() {
    return shield::CloseRun;
}

float PlayerController::HeadingOf(const engine::Transform& t) {
    const glm::vec3 f = t.forward();
    // A forward axis pointing straight up or down has no heading, and 0 is returned instead of an
    // angle made from rounding noise.
    if (std::abs(f.x) < 1e-6f && std::abs(f.z) < 1e-6f) return 0.0f;
    // atan2 takes x first, so +z is 0 and +x is 90; facing -x gives -90, which becomes 270.
    float yaw = glm::degrees(std::atan2(f.x, f.z));
    if (yaw < 0.0f) yaw += 360.0f;
    return yaw;
}

float PlayerController::MoveStep(engine::Transform& body, engine::Rigidbody* rb, const GameObject* camera,
                                 float speed, bool stopped, float dt) {
    const float h = engine::Input::getAxis("Horizontal");
    const float v = engine::Input::getAxis("Vertical");
    // Without a camera the stick maps to the world axes.
    glm::vec3 camForward(0.0f, 0.0f, 1.0f), camRight(1.0f, 0.0f, 0.0f);
    if (camera) {
        camForward = camera->transform().forward();
        camRight = camera->transform().right();
    }
    glm::vec3 d = v * camForward + h * camRight;
    // Flattening keeps a tilted camera from pitching the body. It also shortens the vector, so a
    // steep camera needs more stick to pass the 0.1 threshold below.
    d.y = 0.0f;
    glm::quat rotation = body.rotation();
    if (glm::length(d) > 0.1f) {
        const glm::quat facing = glm::quatLookAtLH(glm::normalize(d), kUp);
        // A step of 0.02 s covers a tenth of the remaining turn, so the body eases into the new
        // direction.
        rotation = glm::slerp(rotation, facing, dt * 5.0f);
        body.setRotation(rotation);
    }
    // Not normalised on purpose: both axes at full deflection run faster (about 1.41).
    float velocity = glm::length(glm::vec3(h, 0.0f, v));
    // The rotation above has already been applied: a stopped character still turns with the stick
    // but reports 0 and does not move.
    if (stopped) {
        velocity = 0.0f;
    } else if (rb && velocity > 0.0f) {
        // From the transform, so that a teleport made by other code this frame stands; an idle stick
        // asks for no move at all.
        const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
        // The move follows the body's facing, not the stick, so the path curves while the turn
        // catches up. At speed 8, a step of 0.02 s and deflection 1 it covers 0.16 m.
        rb->movePosition(body.position() + forward * (speed * dt) * velocity);
    }
    return velocity;
}

void PlayerController::HoldCameraTarget(GameObject* target, float& yaw, float& pitch, glm::vec2 look,
                                        bool locked, float bottomClamp, float topClamp, float angleOverride) {
    // The dot product is the squared length, so a threshold of 0.01 means a look input of at least
    // 0.1.
    if (glm::dot(look, look) >= _threshold && !locked) {
        yaw += 2.0f * look.x;
        pitch -= 2.0f * look.y;
    }
    // One turn is taken off or added per call, enough as long as an angle changes by less than 360
    // degrees a step: 370 becomes 10.
    auto wrap = [](float a) {
        if (a < -360.0f) a += 360.0f;
        if (a > 360.0f) a -= 360.0f;
        return a;
    };
    yaw = wrap(yaw);
    pitch = wrap(pitch);
    pitch = std::fmax(bottomClamp, std::fmin(pitch, topClamp));
    // Written even without look input, so the target keeps its world orientation while the
    // character turns.
    if (target) target->transform().setEulerAngles(glm::vec3(pitch + angleOverride, yaw, 0.0f));
}

void PlayerController::start() {
    PlaySound("Game");
    _rb = gameObject().getComponent<engine::Rigidbody>();
    if (!_rb)
        Log::errorOnce("PlayerController._rb." + gameObject().path(),
                       "PlayerController: no Rigidbody on " + gameObject().path());
    // A camera assigned beforehand is kept when there is no main camera.
    if (engine::Camera* main = engine::Camera::main()) cam = &main->gameObject();
    if (!PlayerAnim)
        Log::errorOnce("PlayerController.PlayerAnim." + gameObject().path(),
                       "PlayerController: PlayerAnim is not set on " + gameObject().path());
    // Taking over the target's present heading keeps the first camera step from swinging it round
    // to yaw 0. The pitch is not read back; it starts from its field.
    if (GameObject* target = OrbitcamCameraTarget.get())
        _orbitcamTargetYaw = HeadingOf(target->transform());
    else
        Log::errorOnce("PlayerController.OrbitcamCameraTarget." + gameObject().path(),
                       "PlayerController: OrbitcamCameraTarget is not set on " + gameObject().path());
}

void PlayerController::fixedUpdate() {
    // The flag is read anew each step, so a stun takes effect from the next physics step.
    Velocity = MoveStep(transform(), _rb.get(), cam.get(), speed, CloseRun(), engine::Time::fixedDeltaTime());
    if (Animator* a = PlayerAnim.get()) a->setFloat("vertical", Velocity);
    CameraRotation();
}

void PlayerController::CameraRotation() {
    HoldCameraTarget(OrbitcamCameraTarget.get(), _orbitcamTargetYaw, _orbitcamTargetPitch, _inputlook,
                     LockCameraPosition, BottomClamp, TopClamp, CameraAngleOverride);
}

void PlayerController::onCollisionEnter(const Collision& collision) {
    GameObject* other = collision.object.get();
    if (!other) return;
    if (other->compareTag("Enemy")) {
        KnockDown(collision);
    } else if (other->compareTag("Obstacle")) {
        startRoutine(GoatDead());
        if (engine::Rigidbody* rb = _rb.get())
            rb->addForce(transform().forward() * -2000.0f, ForceMode::Impulse);
    } else if (other->compareTag("Ground")) {
        isGrounded = true;
    }
}

// The caller has checked that collision.object is alive. The AI is looked up on the root because
// the part that was hit may be a child of the human.
void PlayerController::KnockDown(const Collision& collision) {
    GameObject& root = collision.object->transform().root().gameObject();
    HumansAi* ai = root.getComponent<HumansAi>();
    GA = ai;
    if (engine::Rigidbody* rb = collision.rigidbody.get()) {
        const glm::vec3 push(-100.0f, 0.0f, 0.0f);
        if (!collision.contacts.empty())
            rb->addForceAtPosition(push, collision.contacts.front().point, ForceMode::Impulse);
        else
            rb->addForce(push, ForceMode::Impulse);
        // With a level forward axis the normalised sum points 45 degrees up, giving about 70.7
        // each forward and upward.
        rb->addForce(glm::normalize(transform().forward() + kUp) * 100.0f, ForceMode::Impulse);
    }
    // The human stays down: nothing brings its agent or its AI back.
    if (!ai) return;
    if (Animator* anim = ai->m_animator.get()) {
        anim->setTrigger("DieHuman");
        if (SmashReaction* reaction = gameObject().getComponent<SmashReaction>())
            reaction->Stagger(anim->gameObject().handle());
    }
    // The agent the AI refers to comes first; the one on its own object is the fallback when that
    // handle is empty.
    if (engine::NavMeshAgent* agent = ai->navMeshAgent.get())
        agent->setEnabled(false);
    else if (auto* own = ai->gameObject().getComponent<engine::NavMeshAgent>())
        own->setEnabled(false);
    ai->setEnabled(false);
}

void PlayerController::onDisable() {
    // Deactivation stops the stun routine before it lets go of the process-wide flag.
    if (!gameObject().activeInHierarchy() || gameObject().isPendingDestroy()) ReleaseStuns();
}

// A restart, the next level or the way home during a stun must not leave the next character frozen.
void PlayerController::onDestroy() { ReleaseStuns(); }

// With no stun counted the flag is left alone, since other code sharing it may have set it.
void PlayerController::ReleaseStuns() {
    if (_stuns == 0) return;
    _stuns = 0;
    CloseRun() = false;
}

engine::Routine PlayerController::GoatDead() {
    const glm::vec3 at = transform().position() + glm::vec3(0.0f, 2.0f, 0.0f);
    if (GameObject* effect = SpawnAccident(at)) {
        effect->transform().setParent(&transform());
        // The local pose replaces the spawn position, and as a child the effect follows the
        // character through the stun.
        effect->transform().setLocalPosition(glm::vec3(0.19f, 5.57f, 1.87f));
        effect->transform().setLocalEulerAngles(glm::vec3(90.0f, 0.0f, 0.0f));
    }
    Trigger(PlayerAnim, "Stun");
    PlaySound("Stun");
    CloseRun() = true;
    ++_stuns;
    co_await engine::WaitSeconds(2.6);
    // Overlapping stuns share the flag: the first to end lets the character run again.
    CloseRun() = false;
    // ReleaseStuns may already have reset the counter, so it must not drop below 0.
    if (_stuns > 0) --_stuns;
    Trigger(PlayerAnim, "Idle");
}

// The death is counted on each call; nothing here holds back a repeated one.
void PlayerController::Die() {
    PlayerRunStats::Count(gameObject(), &PlayerRunStats::deaths);
    Trigger(PlayerAnim, "Dead");
    PlaySound("RealDeath");
    startRoutine(DieRoutine());
}

engine::Routine PlayerController::DieRoutine() {
    // Real time lets the blood appear even if the game's time scale is 0 by then.
    co_await engine::WaitRealtime(0.5);
    SetActive(PlayerBlood, true);
    if (UIManager* ui = UIManager::Instance.get()) ui->NotDangerFun();
}

// Clearing isGrounded at once blocks a further jump of either kind until the next contact with
// "Ground".
void PlayerController::GoatJump() {
    if (!isGrounded) return;
    isGrounded = false;
    if (engine::Rigidbody* rb = _rb.get()) rb->addForce(kUp * 2000.0f, ForceMode::Impulse);
    Trigger(PlayerAnim, "Jump");
}

void PlayerController::JumpController() {
    if (!isGrounded) return;
    isGrounded = false;
    // The flight display runs on its own 2.6 s timer, independent of when the character lands.
    startRoutine(Flying());
    if (engine::Rigidbody* rb = _rb.get())
        rb->addForce(kUp * 4000.0f + transform().forward() * 2000.0f, ForceMode::Impulse);
}

engine::Routine PlayerController::Flying() {
    SetActive(Jetpack, true);
    if (Animator* a = PlayerAnim.get()) a->setBool("FlyGoat", true);
    PlaySound("JetFly");
    co_await engine::WaitSeconds(2.6);
    // A second flight started meanwhile is cut short here: the first display to end hides the jetpack.
    SetActive(Jetpack, false);
    StopSound("JetFly");
    if (Animator* a = PlayerAnim.get()) a->setBool("FlyGoat", false);
}

void PlayerController::WinController() {
    Trigger(PlayerAnim, "Win");
}

void PlayerController::PlayFootSound() {
    PlaySound("PlayFootSound");
}

void PlayerController::visitFields(engine::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("PlayerAnim", PlayerAnim);
    v("cam", cam);
    v("PlayerBlood", PlayerBlood);
    v("RebornEffect", RebornEffect);
    v("GrafftiParticle", GrafftiParticle);
    v("_rb", _rb);
    v("speed", speed);
    v("GA", GA);
    v("Jetpack", Jetpack);
    v("isGrounded", isGrounded);
    v("OrbitcamCameraTarget", OrbitcamCameraTarget);
    v("TopClamp", TopClamp);
    v("BottomClamp", BottomClamp);
    v("CameraAngleOverride", CameraAngleOverride);
    v("LockCameraPosition", LockCameraPosition);
    v("_orbitcamTargetYaw", _orbitcamTargetYaw);
    v("_orbitcamTargetPitch", _orbitcamTargetPitch);
    v("_inputlook", _inputlook);
    // The threshold is a constant: it can be read through the visitor, and the empty setter
    // discards writes.
    v.property<float>(
        "_threshold", [] { return _threshold; }, [](float) {});
    v("Velocity", Velocity);
    v("_stuns", _stuns);
}
