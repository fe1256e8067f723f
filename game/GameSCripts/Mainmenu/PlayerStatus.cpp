/*
 * Each time its object is enabled, this passes one unlock route to the live selection screen:
 * coins or ad, with level unlocks calling nothing on it.
 */
#include "game/GameSCripts/Mainmenu/PlayerStatus.h"

#include "engine/core/Log.h"
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"

void PlayerStatus::onEnable() {
    PlayerSelManager* manager = PlayerSelManager::Instance.get();
    if (!manager) {
        engine::Log::errorOnce("PlayerStatus.manager", "PlayerStatus: no PlayerSelManager to report to");
        return;
    }
    switch (CurrentUnlockState) {
    case UnlockStates::UnlockByCoins:
        manager->UnlockWithCoinsFun();
        break;
    case UnlockStates::UnlockWithAd:
        // The target must be stored before UnlockWithAd, which checks the counted ads against it;
        // 0 keeps the earlier target.
        if (AdsToWatch != 0) PlayerSelManager::AdsToWatchNum = AdsToWatch;
        manager->UnlockWithAd();
        break;
    case UnlockStates::UnlockByLevles:
        break; // level unlocks come from the game manager
    }
}

void PlayerStatus::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("CurrentUnlockState", CurrentUnlockState);
    v("AdsToWatch", AdsToWatch);
}
