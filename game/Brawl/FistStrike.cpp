/*
 * Turns a fighter's swing into hits. start() finds the fighter's own components; after that
 * update() leaves early unless the fighter is up and its swing is in the active window, then
 * gathers the colliders in a ball at FistPoint() and traces each one back to its HitController.
 * The list of opponents already hit lives in that class, so no per-swing state is kept here.
 */
#include "game/Brawl/FistStrike.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/Brawl/HitController.h"

#include <glm/geometric.hpp>

using namespace engine;

void FistStrike::start() {
    hits_ = gameObject().getComponent<HitController>();
    character_ = gameObject().getComponent<CharController>();
    animator_ = gameObject().getComponentInChildren<Animator>(true);
    if (!hits_ || !character_ || !animator_) {
        Log::errorOnce("FistStrike." + gameObject().path(),
                       "FistStrike: " + gameObject().path() + " needs a HitController, a CharController and an Animator");
        setEnabled(false);
    }
}

glm::vec3 FistStrike::FistPoint() const {
    const Animator* anim = animator_.get();
    // A set flag puts the ball on the right; a clear one, or no animator, on the left.
    const float side = anim && anim->getBool("side") ? 1.0f : -1.0f;
    return transform().position() + transform().forward() * reach + glm::vec3(0.0f, height, 0.0f) +
           transform().right() * (side * sideOffset);
}

bool FistStrike::Striking() const {
    const CharController* me = character_.get();
    const Animator* anim = animator_.get();
    if (!me || !anim || !me->isAttacking) return false;
    const float t = anim->currentStateInfo().normalizedTime;
    return t >= activeFrom && t <= activeTo;
}

void FistStrike::update() {
    HitController* mine = hits_.get();
    if (!mine || mine->IsDead() || !Striking()) return;
    const glm::vec3 fist = FistPoint();
    for (Collider* touched : gameObject().world().system<PhysicsWorld>().overlapSphere(fist, radius)) {
        GameObject& part = touched->gameObject();
        HitController* target = HitController::OwnerOf(part);
        if (!target || target == mine || !target->CanGetHit() || !mine->CanHitThisTarget(target)) continue;
        // Recorded before the blow: the ball may touch several parts of one body, and
        // CanHitThisTarget then refuses the others until Attack() clears the list.
        mine->GiveHit(target);
        glm::vec3 push = target->transform().position() - transform().position();
        push.y = 0.0f;
        // Two fighters on the same spot leave a zero vector, which normalize would turn into NaN.
        if (glm::length(push) < 1e-4f) push = transform().forward();
        push = glm::normalize(push) + glm::vec3(0.0f, lift, 0.0f);
        const int team = character_ ? character_->TeamNum : 0;
        if (target->TakeHit(&part, fist, push, team)) ++hitsLanded;
    }
}

void FistStrike::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("reach", reach);
    v("height", height);
    v("sideOffset", sideOffset);
    v("radius", radius);
    v("activeFrom", activeFrom);
    v("activeTo", activeTo);
    v("lift", lift);
    v("hitsLanded", hitsLanded);
}
