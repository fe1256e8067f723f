/*
 * Carries a fighter through being hit, falling, lying and standing up again, and keeps count of
 * whom its own swing has hit. Enabled controllers enter a shared registry, through which a touched
 * body part is traced to its owner. A swing runs Attack, CanHitThisTarget, GiveHit and then
 * TakeHit on the opponent; a knock-down runs Die, a wait in lateUpdate, Revive and, after a delay,
 * UpdateCanHit. The global time scale is shared by all controllers, so a slow-down is started and
 * ended with the others in mind.
 */
#include "game/Brawl/HitController.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"
#include "game/GameSCripts/AppController.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

using namespace engine;

namespace {

constexpr float kStillSpeed = 0.4f; // m/s: a ragdoll slower than this lies still
constexpr float kStillTurn = 2.0f;  // rad/s
constexpr float kPlayerPartPush = 300.0f;
constexpr float kPartPush = 500.0f;
constexpr float kBodyPush = 350.0f;
// At kSlowScale 0.1 these 0.1 scaled seconds last about one real second.
constexpr float kSlowSeconds = 0.1f; // of scaled time
constexpr int kColourMap = 4;

// Holds handles, not pointers, so an entry whose controller is gone reads as null; readers have to
// test each one.
std::vector<Handle<HitController>>& Registry() {
    static std::vector<Handle<HitController>> live;
    return live;
}

// Slow-downs may overlap (two hits in a tenth of a second): the first remembers the scale in force and
// the last one to end gives it back. Which are running is read from the live controllers, so one
// that went with its level (its routine never ended) holds nothing up.
float g_scaleBeforeSlow = 1.0f;

// A vector too short to have a direction gives zero, so an empty impulse pushes nothing instead of
// spreading NaN into the physics.
glm::vec3 Normalised(const glm::vec3& v) {
    const float length = glm::length(v);
    return length < 0.00001f ? glm::vec3(0.0f) : v / length;
}

} // namespace

void HitController::awake() {
    if (AppController::SelectedEnvironment != kColourMap) return;
    if (ColourCanvasTemplate.empty()) {
        Log::warningOnce("HitController.ColourCanvasTemplate." + gameObject().path(),
                         "HitController: no ColourCanvasTemplate on " + gameObject().path() + "; no team colour shown");
        return;
    }
    GameObject* canvas = Instantiate::fromTemplate(ColourCanvasTemplate, &transform());
    if (!canvas) return; // the loader said why
    My_Canvas = canvas->getComponentInChildren<lookatcamera>(true);
    if (!My_Canvas)
        Log::warningOnce("HitController.lookatcamera." + ColourCanvasTemplate,
                         "HitController: " + ColourCanvasTemplate + " has no lookatcamera marker");
}

void HitController::start() {
    charController = gameObject().getComponent<CharController>();
    animator = gameObject().getComponentInChildren<Animator>(true);
    rb = gameObject().getComponent<Rigidbody>();
    ramecanMixer = gameObject().getComponent<RagdollMixer>();
    const std::string where = gameObject().path();
    if (!charController) Log::errorOnce("HitController.charController." + where, "HitController: no CharController on " + where);
    if (!animator) Log::errorOnce("HitController.animator." + where, "HitController: no Animator on " + where);
    if (!rb) Log::errorOnce("HitController.rb." + where, "HitController: no Rigidbody on " + where);
    if (!ramecanMixer) Log::errorOnce("HitController.mixer." + where, "HitController: no RagdollMixer on " + where);
}

void HitController::onEnable() {
    auto& live = Registry();
    // Dead entries are swept here, and the search below keeps a controller that is enabled again
    // from being listed twice.
    std::erase_if(live, [](const Handle<HitController>& h) { return !h; });
    if (std::find(live.begin(), live.end(), this) == live.end()) live.emplace_back(this);
}

void HitController::onDisable() {
    std::erase_if(Registry(), [this](const Handle<HitController>& h) { return !h || h == this; });
    EndSlowDown(); // its routine stops with the object: the game must not stay slow
}

void HitController::onDestroy() { EndSlowDown(); }

// Builds a new list on each call. The pointers are raw, so use them at once and don't store them.
std::vector<HitController*> HitController::Live() {
    std::vector<HitController*> out;
    for (const auto& h : Registry())
        if (HitController* c = h.get(); c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

bool HitController::HasBodyPart(const GameObject& part) const {
    return std::any_of(hitBodyParts.begin(), hitBodyParts.end(), [&](const Handle<GameObject>& h) { return h == &part; });
}

// Searches the controllers in the order they were enabled, so a part listed by two of them belongs
// to the earlier one. Parts of a disabled controller have no owner and can't be hit.
HitController* HitController::OwnerOf(const GameObject& part) {
    for (HitController* c : Live())
        if (c->HasBodyPart(part)) return c;
    return nullptr;
}

void HitController::Attack() { hitTargets.clear(); }

bool HitController::CanHitThisTarget(HitController* target) const {
    const CharController* me = charController.get();
    if (!me || !target || !me->isAttacking || dead) return false;
    // Equal team numbers rule out friends and also the fighter itself. A target without a
    // CharController has no team and passes.
    if (const CharController* other = target->charController.get(); other && other->TeamNum == me->TeamNum) return false;
    return std::find(hitTargets.begin(), hitTargets.end(), target) == hitTargets.end();
}

void HitController::GiveHit(HitController* target) {
    if (target) hitTargets.emplace_back(target);
}

// Returns false, with no effect on the body, when the character is already down or the part isn't
// one of its own. A character with canDie off still takes the pushes, the effect and the
// slow-down, and the hit counts.
bool HitController::TakeHit(GameObject* go, const glm::vec3& point, const glm::vec3& impulse, int /*TeamNum1*/) {
    if (dead) return false;
    hit = false;
    if (!go || !HasBodyPart(*go)) return false;
    hit = true;
    // Comes before the pushes, so the mixer has been sent to its dead state by the time the
    // impulses arrive.
    if (canDie) Die();

    // Only the direction of the impulse matters, not its length. For (0, 0.25, 1) it is about (0,
    // 0.24, 0.97), so a non-player's part gets (0, 121, 485), while the main body gets the flat
    // (0, 0, 350).
    const glm::vec3 direction = Normalised(impulse);
    if (auto* part = go->getComponent<Rigidbody>())
        part->addForceAtPosition(direction * (IsPlayer ? kPlayerPartPush : kPartPush), point, ForceMode::Impulse);
    if (Rigidbody* own = rb.get())
        own->addForce(Normalised(glm::vec3(impulse.x, 0.0f, impulse.z)) * kBodyPush, ForceMode::Impulse);
    if (!hitParticle.empty())
        if (GameObject* effect = Instantiate::fromTemplate(hitParticle)) {
            effect->transform().setPosition(point);
            effect->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
    if (!IsPlayer) startRoutine(SlowDown());
    return true;
}

Routine HitController::SlowDown() {
    // Two independent draws have to match for the slow-down to happen, so it follows only some of
    // the hits.
    const int a = Random::range(1, 6);
    const int b = Random::range(1, 6);
    if (a != b) co_return;
    // A paused game stays paused: a hit landing in the pause's frame does not slow what is stopped.
    if (Time::timeScale() == 0.0f) co_return;
    Log::info("Slow");
    // Must run before slowing_ is set, or this controller would count itself and nothing would be
    // saved. Say A slows the game at scale 1 and B joins at 0.1: B saves nothing, A's end leaves
    // the scale alone, and B's end restores 1.
    if (!AnySlowing()) g_scaleBeforeSlow = Time::timeScale();
    slowing_ = true;
    Time::setTimeScale(kSlowScale);
    co_await WaitSeconds(kSlowSeconds);
    Log::info("fast");
    EndSlowDown();
}

bool HitController::AnySlowing() {
    for (const auto& h : Registry())
        if (const HitController* c = h.get(); c && c->slowing_) return true;
    return false;
}

// Reached from the routine's end, onDisable and onDestroy alike; the flag makes a repeated call do
// nothing.
void HitController::EndSlowDown() {
    if (!slowing_) return;
    // Cleared before the check below, which would otherwise find this controller still slowing and
    // never restore the scale.
    slowing_ = false;
    if (AnySlowing()) return;
    // Only our own scale is undone: a pause (0) or anything else set meanwhile is left as it is.
    if (Time::timeScale() == kSlowScale) Time::setTimeScale(g_scaleBeforeSlow);
}

void HitController::Die() {
    dead = true;
    // Separate from dead because it lasts longer: Revive clears dead, but hits stay refused until
    // UpdateCanHit runs.
    CanHitMe = false;
    deadTimer = deadTime;
    if (RagdollMixer* mixer = ramecanMixer.get()) mixer->transitionToState(RagdollMixer::kDead);
    if (Animator* anim = animator.get()) anim->setBool("dead", true);
    if (CharController* c = charController.get()) c->Die();
}

bool HitController::RagdollMoving() const {
    const RagdollMixer* mixer = ramecanMixer.get();
    const Rigidbody* root = mixer ? mixer->rootBoneRigidbody() : nullptr;
    // Without a mixer or a root body there is nothing to wait for, so the character counts as
    // still and gets up once deadTime has passed.
    if (!root) return false;
    return glm::length(root->velocity()) > kStillSpeed || glm::length(root->angularVelocity()) > kStillTurn;
}

void HitController::lateUpdate() {
    if (!dead) return;
    deadTimer -= Time::deltaTime();
    // Refilled on each moving frame, so with deadTime at 1 a body that comes to rest 0.8 s after
    // the blow gets up at about 1.8 s.
    if (RagdollMoving()) deadTimer = deadTime; // it must lie still for a whole deadTime
    if (Rigidbody* own = rb.get(); own && ramecanMixer) {
        const glm::vec3 root = ramecanMixer->rootBonePosition();
        const glm::vec3 at = own->transform().position();
        // Keeps the object under the hips as the ragdoll slides, so the character rises where it
        // lies; its own height is left alone.
        own->transform().setPosition({root.x, at.y, root.z});
    }
    if (deadTimer <= 0.0f) Revive();
}

void HitController::Revive() {
    // lateUpdate only calls this for a body at rest, but Revive is also public and registered by
    // name, so it checks for itself.
    if (RagdollMoving()) return;
    if (Rigidbody* own = rb.get(); own && ramecanMixer) {
        // Stand up facing away from where the hips' front points (a fighter on its back gets up
        // towards its feet); a forward axis pointing straight up or down gives no yaw: keep it.
        const glm::vec3 back = -(ramecanMixer->rootBoneRotation() * glm::vec3(0.0f, 0.0f, 1.0f));
        // The axis has length 1, so 0.1 excludes hips within about 6 degrees of vertical. With the
        // hips' front along +x, back is (-1, 0, 0) and the yaw is atan2(-1, 0), or -90 degrees,
        // which faces the character along -x.
        if (glm::length(glm::vec2(back.x, back.z)) > 0.1f)
            own->transform().setRotation(glm::angleAxis(std::atan2(back.x, back.z), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    if (Animator* anim = animator.get()) {
        anim->setTrigger("reviveUp");
        anim->setBool("dead", false);
    }
    dead = false;
    if (RagdollMixer* mixer = ramecanMixer.get()) mixer->transitionToState(RagdollMixer::kDefault);
    // The delay is a grace period: the character can already swing, since dead is false, but can't
    // yet be hit.
    invoke(&HitController::UpdateCanHit, 1.0);
}

// Visits the running knock-down state (dead, CanHitMe, deadTimer) along with the settings;
// slowing_ is left out.
void HitController::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("IsPlayer", IsPlayer);
    v("hitBodyParts", hitBodyParts);
    v("head", head);
    v("hitParticle", hitParticle);
    v("ColourCanvasTemplate", ColourCanvasTemplate);
    v("My_Canvas", My_Canvas);
    v("canDie", canDie);
    v("charController", charController);
    v("animator", animator);
    v("rb", rb);
    v("ramecanMixer", ramecanMixer);
    v("hitTargets", hitTargets);
    v("dead", dead);
    v("CanHitMe", CanHitMe);
    v("isNeutral", isNeutral);
    v("deadTimer", deadTimer);
    v("deadTime", deadTime);
}
