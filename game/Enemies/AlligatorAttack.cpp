/*
 * Kills a Player-tagged character that enters the trigger: it fires the animation, stops play,
 * calls Die by name and schedules comelate(), which reports the failed level. _visitors sees both
 * entering and leaving colliders, and its answer on entry decides whether a strike happens.
 */
#include "game/Enemies/AlligatorAttack.h"

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/LateBound.h"

using namespace engine;

void AlligatorAttack::onTriggerEnter(Collider& other) {
    GameObject& who = other.owner(); // the character, whichever of its colliders came in
    PC = LateBound::component(&who, "PlayerController");
    if (!who.compareTag("Player") || !_visitors.Enter(other)) return;
    if (Animator* anim = _anim.get()) anim->setTrigger("Attack");
    // Clearing the flag at once also keeps EnemyAttack from starting a new swing during the delay.
    if (GameManager* gm = GameManager::Instance.get()) gm->_isGameRunning = false;
    LateBound::call(PC.get(), "Die");
    invoke(&AlligatorAttack::comelate, kFailDelay);
}

void AlligatorAttack::onTriggerExit(Collider& other) { _visitors.Exit(other); }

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
