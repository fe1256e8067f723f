/*
 * Turns commands, from the input devices or from an AI, into animation, movement and facing.
 * update() reads the commands once, stores inputDirection and inputVelocity, and feeds the
 * animator; fixedUpdate() then moves the body with those stored values and lateUpdate() turns it.
 * The animator's current state decides when a new attack may start, and the HitController decides
 * whether the fighter is down, when attack only asks for a revival.
 */
#include "game/Brawl/FighterController.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/Brawl/HitController.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

using namespace engine;

namespace {

constexpr float kLookBlendSeconds = 2.0f;
constexpr float kTargetRefresh = 0.2f;
constexpr float kTurnRate = 10.0f;

// Heading about the vertical, measured from +Z: (0, 0, 1) gives no turn and (1, 0, 0) gives 90
// degrees.
glm::quat YawOf(const glm::vec3& direction) {
    return glm::angleAxis(std::atan2(direction.x, direction.z), glm::vec3(0.0f, 1.0f, 0.0f));
}

// Uses only where the rotated +Z axis points on the ground, so a camera's downward tilt does not
// slow or tip the stick direction.
float YawAngle(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0.0f, 0.0f, 1.0f);
    return std::atan2(f.x, f.z);
}

// Degrees from `from` to `to` about the vertical, positive turning right (towards +X from +Z).
float SignedAngle(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec2 a(from.x, from.z), b(to.x, to.z);
    // Without a stick direction there is no angle, so the animator's "direction" reads 0.
    if (glm::length(a) < 1e-6f || glm::length(b) < 1e-6f) return 0.0f;
    // From +Z to +X: a = (0, 1) and b = (1, 0) give a cross of 1 and a dot of 0, hence 90 degrees,
    // which update() passes on as 0.5.
    const float cross = a.y * b.x - a.x * b.y;
    return glm::degrees(std::atan2(cross, glm::dot(a, b)));
}

} // namespace

void FighterController::start() {
    rb = gameObject().getComponent<Rigidbody>();
    // An animator that is already assigned is kept; the children are searched only when there is
    // none.
    if (!animator) animator = gameObject().getComponentInChildren<Animator>(true);
    hitController = gameObject().getComponent<HitController>();
    if (Camera* main = Camera::main()) cam = &main->gameObject();
    for (GameObject* o : gameObject().world().findAllWithTag("Enemy")) targets.emplace_back(o);
    if (!animator) Log::errorOnce("FighterController.animator." + gameObject().path(), "FighterController: no Animator on " + gameObject().path());
}

void FighterController::ChangeTarget(GameObject* newTarget) {
    target = newTarget;
    lookAtTimer = kLookBlendSeconds;
}

void FighterController::WinAnimation() {
    Win = true;
    if (Animator* anim = animator.get()) anim->setBool("Win", true);
}

// The stick holds until the next call, so whoever steers must send zeros to stop the fighter.
void FighterController::Steer(float h, float v) {
    aiH_ = std::clamp(h, -1.0f, 1.0f);
    aiV_ = std::clamp(v, -1.0f, 1.0f);
}

FighterController::Commands FighterController::ReadCommands() {
    Commands c;
    if (aiControlled) {
        c.h = aiH_;
        c.v = aiV_;
        // Reading clears the press, so one request gives at most one attack, and a request read
        // while attacking is not allowed is dropped.
        c.attackDown = std::exchange(aiAttack_, false);
        // Turns the wanted run state into button edges by comparing it with isRun. If update()
        // returns before applying an edge, the comparison yields it again on the next frame.
        c.runDown = aiRun_ && !isRun;
        c.runUp = !aiRun_ && isRun;
        return c;
    }
    c.h = Input::getAxis("Horizontal");
    c.v = Input::getAxis("Vertical");
    c.attackDown = Input::getButtonDown("Fire1");
    c.runDown = Input::getButtonDown("Fire3");
    c.runUp = Input::getButtonUp("Fire3");
    return c;
}

void FighterController::update() {
    // Nothing is read after a win, so inputVelocity keeps its last value; that is why
    // fixedUpdate() tests Win too.
    if (Win) return;
    const Commands c = ReadCommands();

    // 1. The stick in camera-relative world space (the AI steers in world space).
    glm::vec3 stick(c.h, 0.0f, c.v);
    // Only the direction is kept here; the length comes from inputVelocity below. The threshold
    // keeps a zero vector from being normalized.
    stick = glm::length(stick) < 0.00001f ? glm::vec3(0.0f) : glm::normalize(stick);
    const GameObject* camera = cam.get();
    const glm::quat yaw = aiControlled || !camera ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f)
                                                  : glm::angleAxis(YawAngle(camera->transform().rotation()), glm::vec3(0, 1, 0));
    inputDirection = yaw * stick;
    // The larger axis sets the speed, so a full diagonal (1, 1) gives 1 and not 1.41.
    inputVelocity = std::max(std::abs(c.h), std::abs(c.v));

    Animator* anim = animator.get();
    if (!anim) return;
    // 2.
    anim->setFloat("direction", SignedAngle(transform().forward(), inputDirection) / 180.0f);
    anim->setFloat("velocity", inputVelocity);
    // 3.
    const AnimatorStateInfo state = anim->currentStateInfo();
    isAttacking = state.isTag("attack");
    const float t = state.normalizedTime;

    // 4. Down: only a stand-up may be asked for.
    HitController* hits = hitController.get();
    if (hits && hits->IsDead()) {
        // The return that follows skips attacking, running and looking, so a fallen fighter can do
        // none of them.
        if (c.attackDown) hits->Revive();
        return;
    }
    // 5.
    if (state.isName("Default") || (t > 0.5f && isAttacking)) {
        // Reached when idle or past the middle of an attack, so a press at 0.6 of one swing
        // already triggers the next, while a press at 0.3 is ignored.
        FindTarget();
        if (c.attackDown && !isRun) {
            // Flips on each attack, so successive blows alternate between the two values of
            // "side".
            anim->setBool("side", !anim->getBool("side"));
            anim->setInteger("number", Random::range(0, 3));
            anim->setTrigger("attack");
            if (hits) hits->Attack();
        }
    }
    if (c.runDown) {
        isRun = true;
        anim->setBool("run", true);
    }
    if (c.runUp) {
        isRun = false;
        anim->setBool("run", false);
    }
    UpdateLookAt();
}

void FighterController::UpdateLookAt() {
    const GameObject* t = target.get();
    const glm::vec3 point = t ? t->transform().position() : transform().transformPoint({0.0f, 0.6f, 1.0f});
    if (lookAtTimer > 0.0f) {
        lookAtTimer -= Time::deltaTime();
        // The weight rises as the timer runs down: 0.5 with one second left, 1 at zero. It is
        // applied to the point already reached, so the look catches up faster than a straight-line
        // blend would.
        lookAtPos = glm::mix(lookAtPos, point, std::clamp((kLookBlendSeconds - lookAtTimer) * 0.5f, 0.0f, 1.0f));
    } else {
        lookAtPos = point;
    }
}

void FighterController::FindTarget() {
    if (isRun) {
        findTargetTimer = 0.0f;
        target = Handle<GameObject>();
        lookAtTimer = kLookBlendSeconds;
    } else if (findTargetTimer > 0.0f) {
        findTargetTimer -= Time::deltaTime();
    } else {
        if (targets.empty())
            for (GameObject* o : gameObject().world().findAllWithTag("Enemy")) targets.emplace_back(o);
        target = Handle<GameObject>();
        lookAtTimer = kLookBlendSeconds;
        findTargetTimer = kTargetRefresh;
    }
}

void FighterController::fixedUpdate() {
    // The animations carry no motion of their own: the stick walks the body.
    Rigidbody* body = rb.get();
    const HitController* hits = hitController.get();
    if (Win || !body || inputVelocity <= 0.0f || (hits && hits->IsDead())) return;
    // Half a stick gives half the speed. inputDirection has unit length, so inputVelocity alone
    // scales the step.
    float speed = (isRun ? runSpeed : moveSpeed) * inputVelocity;
    if (isAttacking) speed *= attackMoveShare;
    body->movePosition(body->position() + inputDirection * speed * Time::fixedDeltaTime());
}

void FighterController::lateUpdate() {
    // A swing without a target keeps its heading, whatever the stick does.
    if (target || !isAttacking) {
        Rigidbody* body = rb.get();
        const glm::vec3 from = body ? body->position() : transform().position();
        glm::vec3 wanted = transform().forward();
        if (const GameObject* t = target.get())
            wanted = t->transform().position() - from;
        else if (inputVelocity > 0.0f)
            wanted = inputDirection;
        wanted.y = 0.0f;
        // No heading can be taken from a target directly above or below, so the rotation is left
        // as it is.
        if (glm::length(wanted) < 1e-5f) return;
        // Covers a share of the remaining turn each frame: about 0.17 at 60 frames per second. The
        // cap at 1 stops frames longer than 0.1 s from turning past the goal.
        const glm::quat turned = glm::slerp(transform().rotation(), YawOf(wanted), std::min(1.0f, Time::deltaTime() * kTurnRate));
        transform().setRotation(turned);
    }
}

// The AI's pending stick, attack and run requests are not visited.
void FighterController::visitFields(FieldVisitor& v) {
    CharController::visitFields(v);
    v("target", target);
    v("lookAtPos", lookAtPos);
    v("lookAtTimer", lookAtTimer);
    v("lookAt", lookAt);
    v("targets", targets);
    v("animator", animator);
    v("aiControlled", aiControlled);
    v("moveSpeed", moveSpeed);
    v("runSpeed", runSpeed);
    v("attackMoveShare", attackMoveShare);
    v("inputDirection", inputDirection);
    v("inputVelocity", inputVelocity);
    v("rb", rb);
    v("hitController", hitController);
    v("cam", cam);
    v("findTargetTimer", findTargetTimer);
    v("isRun", isRun);
    v("Win", Win);
}
