/*
 * Acts only on a collider whose owner is tagged "ExtraBaby"; the swing comes before the AIMovement
 * lookup, so it happens even when no AIMovement is found.
 */
#include "game/Enemies/GoatKiller.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/Enemies/AIMovement.h"
#include "game/GameSCripts/GameManager.h"

using namespace engine;

void GoatKiller::onTriggerEnter(Collider& other) {
    GameObject& who = other.owner();
    if (!who.compareTag("ExtraBaby")) return;
    if (GameManager* gm = GameManager::Instance.get()) gm->HumanAttack();
    if (AIMovement* goat = who.getComponentInParent<AIMovement>()) goat->ExtraBabyAiDeath();
}
