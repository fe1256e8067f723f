/*
 * Looks up the goat's agent and, by name, a PlayerController on the same object at start, and
 * lists its fields for the visitor; nothing here moves the goat.
 */
#include "game/Enemies/GoatAi.h"

#include "engine/core/Fields.h"
#include "game/GameSCripts/LateBound.h"

using namespace engine;

void GoatAi::start() {
    navMeshAgent = gameObject().getComponent<NavMeshAgent>();
    PC = LateBound::component(&gameObject(), "PlayerController");
}

void GoatAi::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("detectionRadius", detectionRadius, rules::kLength);
    v("navMeshAgent", navMeshAgent);
    v("PC", PC);
    v("goat_animator", goat_animator);
    v("_parentRigiBody", _parentRigiBody);
    v("player", player);
}
