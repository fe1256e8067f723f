#include "game/Enemies/GrimanceMovement.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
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

void GrimanceMovement::update() {
    NavMeshAgent* agent = navMeshAgent.get();
    if (!agent || !agent->enabled()) return; // knocked down: it stays where it fell
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->_isGameRunning) {
        if (!once) {
            agent->stop();
            once = true;
        }
        return;
    }
    once = false;
    agent->resume();
    // The player may come after this human started (or come back after a respawn).
    if (!Target) Target = gm->ActivePlayer;

    GameObject* target = Target.get();
    const glm::vec3 here = transform().position();
    if (target && !Isend && glm::distance(here, target->transform().position()) <= detectionRadius) {
        if (UIManager* hud = UIManager::Instance.get()) hud->DangerFun();
        const glm::vec3 there = target->transform().position();
        agent->setDestination(there);
        if (agent->speed() != kChaseSpeed) agent->setSpeed(kChaseSpeed);
        transform().lookAt(glm::vec3(there.x, here.y, there.z));
        CanRun = false;
        return;
    }
    if (agent->speed() != kPatrolSpeed) agent->setSpeed(kPatrolSpeed);
    CanRun = agent->remainingDistance() < kArrivalDistance;
    if (CanRun) MoveToRandomPosition();
}

bool GrimanceMovement::MoveToRandomPosition() {
    if (UIManager* hud = UIManager::Instance.get()) hud->NotDangerFun();
    NavMeshAgent* agent = navMeshAgent.get();
    if (!agent) return false;
    auto& nav = gameObject().world().system<NavigationSystem>();
    const glm::vec3 here = transform().position();
    for (int i = 0; i < kMaxRedraws; ++i) {
        if (auto hit = nav.samplePosition(here + Random::insideUnitSphere() * moveRadius, moveRadius)) {
            agent->setDestination(hit->position);
            return true;
        }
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
    v("CanRun", CanRun);
    v("Isend", Isend);
    v("once", once);
}
