/*
 * Holds an enemy's number and team, and passes the team on to the EnemyAttack on its first child,
 * which may strike only for isAttacker. SetTeam() uses nothing that start() looks up, so it may
 * run before it.
 */
#include "game/Enemies/Enemy.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/Enemies/AIMovement.h"
#include "game/Enemies/EnemyAttack.h"
#include "game/Enemies/StateMachine.h"

using namespace engine;

void Enemy::start() {
    // The member has the same name as its type, so the leading :: is needed to reach the class.
    StateMachine = gameObject().getComponent<::StateMachine>();
    _aimov = gameObject().getComponent<AIMovement>();
    if (!StateMachine)
        Log::warningOnce("Enemy.machine." + gameObject().name(), "Enemy: no StateMachine on " + gameObject().name());
}

void Enemy::SetTeam(int x, teamtype _mode) {
    id = x;
    Team = _mode;
    const Transform& t = transform();
    if (t.childCount() == 0) return;
    if (auto* attack = t.child(0)->gameObject().getComponent<EnemyAttack>())
        attack->CanAttack = Team == teamtype::isAttacker;
}

void Enemy::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("id", id);
    v("Team", Team);
    v("StateMachine", StateMachine);
    v("_aimov", _aimov);
}
