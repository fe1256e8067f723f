/*
 * Follows the player by distance alone: each frame within detectionRadius fires the walk trigger,
 * renews the agent's destination and turns the human. Beyond it update() returns early and leaves
 * the agent with the destination it last had.
 */
#include "game/Enemies/HumansAi.h"

#include "engine/core/Fields.h"
#include "game/Enemies/AIMovement.h"

#include <glm/geometric.hpp>

using namespace engine;

void HumansAi::start() { navMeshAgent = gameObject().getComponent<NavMeshAgent>(); }

void HumansAi::update() {
    GameObject* target = player.get();
    if (!target) return;
    const glm::vec3 here = transform().position();
    const glm::vec3 there = target->transform().position();
    if (glm::distance(here, there) > detectionRadius) return;
    if (Animator* anim = m_animator.get()) anim->setTrigger("Walk");
    // Without an active agent the human stays put, yet still turns below.
    if (NavMeshAgent* agent = navMeshAgent.get(); agent && agent->isActiveAndEnabled()) agent->setDestination(there);
    transform().lookAt(glm::vec3(there.x, here.y, there.z));
}

void HumansAi::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("m_animator", m_animator);
    v("detectionRadius", detectionRadius, rules::kLength);
    v("player", player);
    v("navMeshAgent", navMeshAgent);
    v("_aimov", _aimov);
    v("_parentRigiBody", _parentRigiBody);
    v("PC", PC);
}
