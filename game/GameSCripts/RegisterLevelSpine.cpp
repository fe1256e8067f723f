/*
 * Makes the gameplay scene's core behaviours known to the engine by name. Each add ties a type to
 * a string, and the chained calls attach the methods and the static instance handle that can be
 * reached through it. One call fills the registry and also hooks the catalogue check into asset
 * validation.
 */
#include "game/GameSCripts/RegisterLevelSpine.h"

#include "engine/scene/AssetValidator.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameSCripts/B_Timer.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/LvlManager.h"
#include "game/GameSCripts/ModeManager.h"
#include "game/GameSCripts/Modes.h"
#include "game/GameSCripts/Scriptables/CatalogueLoader.h"

void registerLevelSpine(engine::ComponentRegistry& r) {
    // GameManager stands for the whole set: if it were registered elsewhere first, everything
    // below would be skipped, the data checker included.
    if (r.find("GameManager")) return; // once per process

    r.add<B_Timer>("B_Timer")
        .method("UpdateUI", &B_Timer::UpdateUI)
        .method("setStartTime", &B_Timer::setStartTime)
        .staticField("instance", &B_Timer::instance);

    // The strings are the lookup names, separate from the C++ identifiers, so renaming a method
    // here must leave its string alone unless the data that refers to it changes too.
    r.add<GameManager>("GameManager")
        .method("TimesUp", &GameManager::TimesUp)
        .method("TimeDone", &GameManager::TimeDone)
        .method("LvlComplete", &GameManager::LvlComplete)
        .method("HumanLevelComp", &GameManager::HumanLevelComp)
        .method("LvlFailed", &GameManager::LvlFailed)
        .method("RevPanel", &GameManager::RevPanel)
        .method("GetRevive", &GameManager::GetRevive)
        .method("NoThanks", &GameManager::NoThanks)
        .method("InvisblePlayer", &GameManager::InvisblePlayer)
        .method("IncreasePlayersSpeed", &GameManager::IncreasePlayersSpeed)
        .method("SpeedyBaby", &GameManager::SpeedyBaby)
        .method("SpeedyGoat", &GameManager::SpeedyGoat)
        .method("HumanSpeedyPlayer", &GameManager::HumanSpeedyPlayer)
        .method("PlayerIsJumping", &GameManager::PlayerIsJumping)
        .method("GoatJumping", &GameManager::GoatJumping)
        .method("HumanPlayerJumping", &GameManager::HumanPlayerJumping)
        .method("AttackingGoat", &GameManager::AttackingGoat)
        .method("HumanAttack", &GameManager::HumanAttack)
        .method("Reward2x", &GameManager::Reward2x)
        .method("Reward3x", &GameManager::Reward3x)
        .method("Restart", &GameManager::Restart)
        .method("Selectunlockedchar", &GameManager::Selectunlockedchar)
        .method("Rocketabilityad", &GameManager::Rocketabilityad)
        .method("Ruinfastad", &GameManager::Ruinfastad)
        .staticField("Instance", &GameManager::Instance);

    r.add<LvlManager>("LvlManager")
        .method("ToyCollector", &LvlManager::ToyCollector)
        .method("DesCoollector", &LvlManager::DesCoollector)
        .method("EnemyKiller", &LvlManager::EnemyKiller)
        .method("WinChk", &LvlManager::WinChk)
        .method("SpawnPickups", &LvlManager::SpawnPickups)
        .staticField("Instance", &LvlManager::Instance);

    // No methods are bound because Modes does its work in start().
    r.add<Modes>("Modes");
    r.add<ModeManager>("ModeManager").method("CheckAndActivateMode", &ModeManager::CheckAndActivateMode);

    // Placed after the guard, so a repeated call does not add the checker a second time.
    engine::AssetValidator::addChecker("data", &CatalogueLoader::check);
}
