/*
 * A trigger contact from an object tagged "Player" plays the attack, stops the level, calls "Die"
 * on the player's controller and schedules comelate, which reports the failure to the GameManager
 * after kFailDelay.
 */
#include "game/Enemies/AlligatorAttack.h"

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/LateBound.h"

using namespace engine;

void AlligatorAttack::onTriggerEnter(Collider& other) {
    PC = LateBound::component(&other.gameObject(), "PlayerController");
    if (!other.gameObject().compareTag("Player")) return;
    if (Animator* anim = _anim.get()) anim->setTrigger("Attack");
    // Cleared before "Die" is called, so code that tests the flag during the death already sees a
    // stopped level.
    if (GameManager* gm = GameManager::Instance.get()) gm->_isGameRunning = false;
    LateBound::call(PC.get(), "Die");
    invoke(&AlligatorAttack::comelate, kFailDelay);
}

void AlligatorAttack::comelate() {
    if (GameManager* gm = GameManager::Instance.get()) gm->LvlFailed();
}

void AlligatorAttack::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("_anim", _anim);
    v("_parentRigiBody", _parentRigiBody);
    v("Target", Target);
    v("_agent", _agent);
    v("KillParticles", KillParticles);
    v("PC", PC);
}
