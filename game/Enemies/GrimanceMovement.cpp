/*
 * Makes one chase-or-patrol decision per frame. update() compares the distance to the player with
 * the sight radius, passes the answer to SetAlert(), which only keeps the state shown to the
 * player, and then either sends the agent at the player or lets it walk between random points of
 * the navigation mesh. SetPace() can start a calm period, in which DrawPatrolPoint() favours
 * points away from the player; a player who comes within sight is chased all the same.
 */
#include "game/Enemies/GrimanceMovement.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/UIManager.h"

#include <glm/geometric.hpp>

using namespace engine;

namespace {

constexpr float kArrivalDistance = 2.0f;
constexpr int kMaxRedraws = 8; // an agent on the mesh finds a point at once; off it, retry next frame

} // namespace

void GrimanceMovement::start() {
    navMeshAgent = gameObject().getComponent<NavMeshAgent>();
    if (!navMeshAgent) {
        Log::errorOnce("GrimanceMovement.navMeshAgent",
                       "GrimanceMovement: NavMeshAgent component not found on " + gameObject().name());
        setEnabled(false);
        return;
    }
    if (GameManager* gm = GameManager::Instance.get()) Target = gm->ActivePlayer;
}

void GrimanceMovement::SetPace(const HumanPace& pace) {
    // The radius is saved on the first call and scaled from that value afterwards: 12 m at a scale
    // of 0.5 gives 6 m on the second call too, not 3 m.
    if (placedSight < 0.0f) placedSight = detectionRadius;
    detectionRadius = placedSight * pace.sightScale;
    chaseSpeed = pace.chaseSpeed;
    calmLeft = pace.calmSeconds;
}

void GrimanceMovement::update() {
    NavMeshAgent* agent = navMeshAgent.get();
    if (!agent || !agent->enabled()) return; // knocked down: it stays where it fell
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->_isGameRunning) {
        // The flag limits stop() to one call per pause; it is cleared as soon as the level runs
        // again.
        if (!once) {
            agent->stop();
            once = true;
        }
        return;
    }
    once = false;
    agent->resume();
    // Taken before the countdown, so that the single frame in which the calm start runs out can be
    // told apart further down.
    const bool wasCalm = calmLeft > 0.0f;
    if (wasCalm) calmLeft -= Time::deltaTime();
    // The player may come after this human started (or come back after a respawn).
    if (!Target) Target = gm->ActivePlayer;

    GameObject* target = Target.get();
    const glm::vec3 here = transform().position();
    // Once TheEnd() has set Isend this stays false, so the human can still patrol but no longer
    // chases.
    const bool sees = target && !Isend && glm::distance(here, target->transform().position()) <= detectionRadius;
    SetAlert(sees);
    if (sees) {
        if (UIManager* hud = UIManager::Instance.get()) hud->DangerFun();
        const glm::vec3 there = target->transform().position();
        // Renewed every frame of the chase, because the player keeps moving.
        agent->setDestination(there);
        if (agent->speed() != chaseSpeed) agent->setSpeed(chaseSpeed);
        // Aims at the player's x and z but at the human's own height, so the body turns without
        // tilting up or down.
        transform().lookAt(glm::vec3(there.x, here.y, there.z));
        CanRun = false;
        return;
    }
    if (agent->speed() != kPatrolSpeed) agent->setSpeed(kPatrolSpeed);
    CanRun = agent->remainingDistance() < kArrivalDistance;
    // The calm start's patrol point may have led near the player's spot: choose afresh once it ends.
    if (CanRun || (wasCalm && calmLeft <= 0.0f)) MoveToRandomPosition();
}

void GrimanceMovement::SetAlert(bool seesPlayer) {
    alertFor_ += Time::deltaTime();
    Alert next = alert_;
    if (seesPlayer) {
        // Sight must last for the chase to show: seen at 0 s gives Noticed, and still seen 0.75 s
        // later gives Chasing. A player seen again during LostTrack starts over at Noticed.
        if (alert_ == Alert::Patrolling || alert_ == Alert::LostTrack) next = Alert::Noticed;
        else if (alert_ == Alert::Noticed && alertFor_ >= kNoticedSeconds) next = Alert::Chasing;
    } else if (alert_ == Alert::Noticed || alert_ == Alert::Chasing) {
        next = Alert::LostTrack;
    } else if (alert_ == Alert::LostTrack && alertFor_ >= kLostTrackSeconds) {
        next = Alert::Patrolling;
    }
    // The timer restarts only on a real change, so both thresholds measure time spent in the
    // current state.
    if (next != alert_) {
        alert_ = next;
        alertFor_ = 0.0f;
    }
}

std::optional<glm::vec3> GrimanceMovement::DrawPatrolPoint(const glm::vec3& here) {
    auto& nav = gameObject().world().system<NavigationSystem>();
    // Outside the calm start the target is left null, which makes the loop accept the first point
    // found on the mesh.
    const GameObject* target = calmLeft > 0.0f ? Target.get() : nullptr;
    std::optional<glm::vec3> best;
    float bestDistance = -1.0f;
    for (int i = 0; i < kMaxRedraws; ++i) {
        auto hit = nav.samplePosition(here + Random::insideUnitSphere() * moveRadius, moveRadius);
        if (!hit) continue;
        if (!target) return hit->position;
        const float away = glm::distance(hit->position, target->transform().position());
        if (away >= kCalmDistance) return hit->position;
        // No draw has reached 14 m yet, so the farthest is kept: draws at 5, 11 and 8 m leave the
        // one at 11 m. Starting from -1 lets even a distance of 0 count.
        if (away > bestDistance) {
            bestDistance = away;
            best = hit->position;
        }
    }
    // Empty only when none of the eight draws hit the mesh.
    return best;
}

bool GrimanceMovement::MoveToRandomPosition() {
    if (UIManager* hud = UIManager::Instance.get()) hud->NotDangerFun();
    NavMeshAgent* agent = navMeshAgent.get();
    if (!agent) return false;
    if (auto point = DrawPatrolPoint(transform().position())) {
        agent->setDestination(*point);
        return true;
    }
    Log::warningOnce("GrimanceMovement.offMesh." + gameObject().name(),
                     "GrimanceMovement: no navigation mesh near " + gameObject().name() + "; trying again next frame");
    return false;
}

void GrimanceMovement::TheEnd() { Isend = true; }

void GrimanceMovement::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("moveRadius", moveRadius, rules::kLength);
    v("navMeshAgent", navMeshAgent);
    v("Target", Target);
    v("detectionRadius", detectionRadius, rules::kLength);
    v("chaseSpeed", chaseSpeed, engine::FieldRule::range(0.01, 20));
    v("alert", alert_);
    v("calmLeft", calmLeft, rules::kSeconds);
    v("CanRun", CanRun);
    v("Isend", Isend);
    v("once", once);
}
