/*
 * Runs a swing as a routine: entering the volume starts DoAttack(), and whoever PC still points to
 * after the wind-up is killed. onTriggerExit() clears PC, which is how a player escapes a swing
 * already begun. isAttacking keeps swings from overlapping.
 */
#include "game/Enemies/EnemyAttack.h"

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/LateBound.h"

using namespace engine;

namespace {

// A missing InvisiblePlayer or an unreadable field counts as visible.
bool PlayerInvisible() {
    auto invisible = LateBound::get<bool>(LateBound::first("InvisiblePlayer"), "isInVisible");
    return invisible && *invisible;
}

} // namespace

void EnemyAttack::start() { Ani = gameObject().getComponent<Animator>(); }

void EnemyAttack::onTriggerEnter(Collider& other) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->_isGameRunning || !CanAttack) return;
    GameObject& who = other.owner();
    if (who.compareTag("Player") && gm->PlayerTeam == teamtype::isDefender && !PlayerInvisible()) {
        // PC is set even during a swing, so a player who walks in while the enemy swings at
        // another enemy is still hit by that swing.
        PC = LateBound::component(&who, "PlayerController");
        if (!isAttacking) startRoutine(DoAttack());
    } else if (who.compareTag("Enemy")) {
        if (!isAttacking) startRoutine(DoAttack()); // a swing at a fellow enemy hurts nobody
    }
}

void EnemyAttack::onTriggerExit(Collider& other) {
    if (CanAttack && other.owner().compareTag("Player")) PC = nullptr;
}

Routine EnemyAttack::DoAttack() {
    isAttacking = true;
    if (Animator* anim = Ani.get()) anim->setTrigger("Attack");
    co_await WaitSeconds(kWindUp);
    // Read only after the wait, since the player may have left or been destroyed meanwhile.
    if (Component* pc = PC.get()) {
        LateBound::call(pc, "Die");
        PC = nullptr;
        // The player is down: play stops now, and the level ends as it does for the alligator's victim.
        if (GameManager* gm = GameManager::Instance.get(); gm && gm->_isGameRunning) {
            // The flag is tested and cleared together, so when several enemies land a blow, just
            // the first schedules the failure.
            gm->_isGameRunning = false;
            invoke(&EnemyAttack::FailLevel, kFailDelay);
        }
    }
    isAttacking = false;
}

void EnemyAttack::FailLevel() {
    if (GameManager* gm = GameManager::Instance.get()) gm->LvlFailed();
}

void EnemyAttack::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("Ani", Ani);
    v("isAttacking", isAttacking);
    v("PC", PC);
    v("CanAttack", CanAttack);
}
