/*
 * Sends the agent from one random navigation-mesh point to the next. start() finds the agent and
 * draws the first point, lateUpdate() raises reachedDestination when the walk is over, and the
 * following update() draws again. The flag is cleared only once the agent has accepted a point, so
 * a failed draw is simply repeated.
 */
#include "game/Enemies/WanderState.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"
#include "game/Enemies/Enemy.h"

using namespace engine;

EnemyState WanderState::Tick() {
    _enemy = gameObject().getComponent<Enemy>();
    return EnemyState::wanderstate;
}

void WanderState::start() {
    agent = gameObject().getComponent<NavMeshAgent>();
    if (!agent)
        Log::errorOnce("WanderState.agent." + gameObject().name(),
                       "WanderState: NavMeshAgent component not found on " + gameObject().name());
    ChooseDestination();
}

void WanderState::update() {
    if (reachedDestination) ChooseDestination();
}

void WanderState::lateUpdate() {
    NavMeshAgent* a = agent.get();
    // A pending path has no result to judge yet; without this wait, a missing path would count as
    // reached and the point just chosen would be replaced.
    if (!a || a->pathPending()) return;
    // A point the agent cannot reach (an island of the mesh) counts as reached, or it would stand for good.
    if (a->remainingDistance() <= a->stoppingDistance() || !a->hasPath()) reachedDestination = true;
}

void WanderState::ChooseDestination() {
    NavMeshAgent* a = agent.get();
    if (!a) return;
    const glm::vec3 draw(Random::range(-kHalfSquare, kHalfSquare), 0.0f, Random::range(-kHalfSquare, kHalfSquare));
    // The mesh point may lie outside the square: a draw at x = 9 can settle as far out as x = 19.
    auto hit = gameObject().world().system<NavigationSystem>().samplePosition(draw, kSampleReach);
    if (!hit) return;
    if (!a->setDestination(hit->position)) return; // the agent is off the mesh: try again next frame
    targetPosition = hit->position;
    reachedDestination = false;
}

void WanderState::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("_enemy", _enemy);
    v("agent", agent);
    v("targetPosition", targetPosition);
    v("reachedDestination", reachedDestination);
}
