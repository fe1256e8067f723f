/*
 * Drives a FighterController through a cycle of timed phases: Wait, Approach, WindUp, Swing,
 * BackOff and back to Wait. Each update() turns the current phase into a stick direction, relative
 * to the foe on the ground plane, and hands it to Steer(). Opponents coordinate without a shared
 * manager: each one looks through HitController::Live() to count rivals already attacking its foe
 * and to keep its distance from the others.
 */
#include "game/Brawl/BrawlerAI.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/GameSCripts/GameManager.h"

#include <glm/geometric.hpp>

using namespace engine;

namespace {
constexpr float kSwingSeconds = 0.7f; // an attack state's length, near enough
}

void BrawlerAI::start() {
    fighter_ = gameObject().getComponent<FighterController>();
    hits_ = gameObject().getComponent<HitController>();
    if (!fighter_) {
        Log::errorOnce("BrawlerAI." + gameObject().path(), "BrawlerAI: no FighterController on " + gameObject().path());
        setEnabled(false);
        return;
    }
    // Makes ReadCommands() take the values given to Steer() instead of the player's input devices.
    fighter_->aiControlled = true;
    Enter(Phase::Wait, Random::range(waitMin, waitMax)); // opponents do not all rush in at once
}

bool BrawlerAI::MayAct() const {
    if (hits_ && hits_->IsDead()) return false;
    if (!foe || !foe->activeInHierarchy()) return false;
    if (!requireRunningLevel) return true;
    const GameManager* gm = GameManager::Instance.get();
    return gm && gm->_isGameRunning;
}

void BrawlerAI::Enter(Phase next, float seconds) {
    phase = next;
    phaseTimer = seconds;
}

// Counts rivals with the same foe that are in Approach, WindUp or Swing. One still walking up
// already takes a place, so two walkers fill a maxAttackers of 2.
int BrawlerAI::OthersAttacking() const {
    int n = 0;
    for (HitController* other : HitController::Live()) {
        if (other == hits_.get()) continue;
        if (const auto* ai = other->gameObject().getComponent<BrawlerAI>();
            ai && ai != this && ai->isActiveAndEnabled() && ai->foe == foe && ai->Attacking())
            ++n;
    }
    return n;
}

// A push away from the other opponents close by, so they come from different sides.
glm::vec3 BrawlerAI::Apart() const {
    glm::vec3 push(0.0f);
    const glm::vec3 me = transform().position();
    for (HitController* other : HitController::Live()) {
        // The foe is left out, or the push would work against walking up to it.
        if (other == hits_.get() || &other->gameObject() == foe.get()) continue;
        glm::vec3 d = me - other->transform().position();
        d.y = 0.0f;
        const float distance = glm::length(d);
        // The push grows linearly as the gap closes: with keepApart at 1.4, a rival 0.7 m away
        // adds a push of length 0.5 and one at 1.4 m adds none. The lower bound avoids dividing by
        // zero when two stand on the same spot.
        if (distance > 1e-3f && distance < keepApart) push += d / distance * (keepApart - distance) / keepApart;
    }
    return push;
}

void BrawlerAI::update() {
    FighterController* f = fighter_.get();
    if (!f) return;
    if (!MayAct()) {
        // Clears the stick, which would otherwise keep its last value. Returning before the
        // countdown also freezes phaseTimer, so the phase resumes where it stopped.
        f->Steer(0.0f, 0.0f);
        return;
    }
    phaseTimer -= Time::deltaTime();
    glm::vec3 toFoe = foe->transform().position() - transform().position();
    toFoe.y = 0.0f;
    const float distance = glm::length(toFoe);
    const glm::vec3 along = distance > 1e-4f ? toFoe / distance : transform().forward();
    const HitController* foeHits = foe->getComponent<HitController>();
    const bool foeDown = foeHits && foeHits->IsDead();

    glm::vec3 stick(0.0f);
    switch (phase) {
    case Phase::Approach:
        if (foeDown) {
            Enter(Phase::Wait, waitMax); // no kicking a fighter that is down
            break;
        }
        if (distance <= swingRange) {
            Enter(Phase::WindUp, windUp);
            break;
        }
        stick = along * approachSpeed + Apart();
        break;
    case Phase::WindUp:
        stick = along * 0.12f; // squared up, turning with the foe
        if (foeDown) {
            Enter(Phase::Wait, waitMax);
        } else if (phaseTimer <= 0.0f) {
            // The reach is a little longer than the one that began the wind-up: 1.15 * 1.2 = 1.38
            // m. A foe that has stepped beyond it draws no punch, yet the Swing phase still runs
            // its time.
            if (distance <= swingRange * 1.2f) f->PressAttack();
            Enter(Phase::Swing, kSwingSeconds);
        }
        break;
    case Phase::Swing:
        stick = along * 0.3f; // leans into the punch
        if (phaseTimer <= 0.0f) Enter(Phase::BackOff, backOffSeconds);
        break;
    case Phase::BackOff:
        stick = -along + Apart();
        if (phaseTimer <= 0.0f) Enter(Phase::Wait, Random::range(waitMin, waitMax));
        break;
    // The sidestep is the foe's direction turned a quarter: a foe at (0, 0, 1) gives (-0.35, 0, 0)
    // before the push is added.
    case Phase::Wait:
        // Sidesteps round the foe while waiting, facing it.
        stick = glm::vec3(-along.z, 0.0f, along.x) * 0.35f + Apart();
        if (phaseTimer <= 0.0f) {
            // With no place free it waits another waitMin and asks again. Approach gets a zero
            // timer because it ends on distance, not on time.
            if (OthersAttacking() < maxAttackers)
                Enter(Phase::Approach, 0.0f);
            else
                Enter(Phase::Wait, waitMin);
        }
        break;
    }
    // World-space axes: the controller skips the camera turn for AI fighters, and Steer() cuts
    // each axis to the range -1 to 1.
    f->Steer(stick.x, stick.z);
}

void BrawlerAI::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("foe", foe);
    v("swingRange", swingRange);
    v("backOffSeconds", backOffSeconds);
    v("waitMin", waitMin);
    v("waitMax", waitMax);
    v("approachSpeed", approachSpeed);
    v("keepApart", keepApart);
    v("windUp", windUp);
    v("maxAttackers", maxAttackers);
    v("phase", phase);
    v("phaseTimer", phaseTimer);
    v("requireRunningLevel", requireRunningLevel);
}
