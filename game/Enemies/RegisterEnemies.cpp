/*
 * Ties each enemy component type to a name in the registry, along with those methods and static
 * fields that are to be reachable by name. The names are plain strings, separate from the C++
 * identifiers, so renaming a class or method in code leaves its registered name as it was. A new
 * component of this group needs its include above and its own add() call in the function below.
 */
#include "game/Enemies/RegisterEnemies.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/Enemies/AIMovement.h"
#include "game/Enemies/AlertIcon.h"
#include "game/Enemies/AlligatorAttack.h"
#include "game/Enemies/AttackingState.h"
#include "game/Enemies/ChaseWarning.h"
#include "game/Enemies/DangerEdgeTint.h"
#include "game/Enemies/Enemy.h"
#include "game/Enemies/EnemyAttack.h"
#include "game/Enemies/EnemyCollectiveController.h"
#include "game/Enemies/EnemyPointer.h"
#include "game/Enemies/GoatAi.h"
#include "game/Enemies/GoatKiller.h"
#include "game/Enemies/GrimanceMovement.h"
#include "game/Enemies/HumansAi.h"
#include "game/Enemies/HumansAttack.h"
#include "game/Enemies/InitialStatename.h"
#include "game/Enemies/LevelStartCalls.h"
#include "game/Enemies/RandomJumping.h"
#include "game/Enemies/StateMachine.h"
#include "game/Enemies/ToysSmeller.h"
#include "game/Enemies/WanderState.h"
#include "game/Enemies/WayPointMarker.h"
#include "game/Enemies/health.h"
#include "game/GameSCripts/GameManager.h"

void registerEnemies(engine::ComponentRegistry& r) {
    // The flag belongs to the function and not to the registry, so a second call adds nothing even
    // when it passes a different registry.
    static bool done = false;
    if (done) return;
    done = true;

    // A registered name may differ from the method behind it: "PickedUp" leads to PickedUpCarried.
    r.add<AIMovement>("AIMovement")
        .method("EnemyAgentStop", &AIMovement::EnemyAgentStop)
        .method("EnemyNotStop", &AIMovement::EnemyNotStop)
        .method("ExtraBabyAiDeath", &AIMovement::ExtraBabyAiDeath)
        .method("PickedUp", &AIMovement::PickedUpCarried)
        .method("MoveToRandomPosition", &AIMovement::MoveToRandomPosition)
        .method("Check", &AIMovement::Check);
    r.add<ToysSmeller>("ToysSmeller");
    r.add<RandomJumping>("RandomJumping");

    r.add<EnemyAttack>("EnemyAttack").method("FailLevel", &EnemyAttack::FailLevel);
    r.add<AlligatorAttack>("AlligatorAttack").method("comelate", &AlligatorAttack::comelate);
    r.add<GoatKiller>("GoatKiller");
    r.add<GoatAi>("GoatAi");

    r.add<GrimanceMovement>("GrimanceMovement")
        .method("TheEnd", &GrimanceMovement::TheEnd)
        .method("MoveToRandomPosition", &GrimanceMovement::MoveToRandomPosition);
    // ReviveOfferedIn belongs to the class and not to one human, and HumansAttack::visitFields()
    // does not list it, so it is registered separately here.
    r.add<HumansAttack>("HumansAttack")
        .method("AttackingHuman", &HumansAttack::AttackingHuman)
        .method("Celebrate", &HumansAttack::Celebrate)
        .staticField("ReviveOfferedIn", &HumansAttack::ReviveOfferedIn);
    r.add<HumansAi>("HumansAi");
    r.add<AlertIcon>("AlertIcon");
    r.add<ChaseWarning>("ChaseWarning");
    r.add<DangerEdgeTint>("DangerEdgeTint");

    // The spelling "Actiavte" is part of the registered name; a use by name has to match it letter
    // for letter.
    r.add<EnemyCollectiveController>("EnemyCollectiveController")
        .method("Actiavte", &EnemyCollectiveController::Actiavte)
        .method("StandDown", &EnemyCollectiveController::StandDown)
        .staticField("Instance", &EnemyCollectiveController::Instance);
    r.add<health>("health");

    r.add<Enemy>("Enemy");
    // StateMachine works with the three types after it: its start() looks for a WanderState and an
    // AttackingState on its own object, and for an InitialStatename there or on a parent.
    r.add<StateMachine>("StateMachine");
    r.add<WanderState>("WanderState");
    r.add<AttackingState>("AttackingState");
    r.add<InitialStatename>("InitialStatename");

    r.add<EnemyPointer>("EnemyPointer")
        .method("SetWayPointRef", &EnemyPointer::SetWayPointRef)
        .staticField("_instance", &EnemyPointer::_instance);
    r.add<WayPointMarker>("WayPointMarker");
    r.add<LevelStartCalls>("LevelStartCalls");
}
