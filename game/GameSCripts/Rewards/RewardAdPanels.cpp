/*
 * Maps a reward number, or a direct call, to the game action that grants it, and shows timed
 * notices about how an ad went. The grants are passed on to the game manager, the currency
 * manager, the wheel or the saved preferences. Actions that close a panel after a delay run as
 * routines, while the others finish within the call. Granting a reward and showing its notice are
 * separate calls, so a caller that wants both makes both.
 */
#include "game/GameSCripts/Rewards/RewardAdPanels.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"
#include "game/GameSCripts/CurrencyManager.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"
#include "game/GameSCripts/Rewards/SpinWheel.h"

using engine::Log;

namespace {

// Returns null after logging, with `what` naming the lost action, so callers test the result
// before using it.
GameManager* game(const char* what) {
    GameManager* g = GameManager::Instance.get();
    if (!g) Log::error(std::string("RewardAdPanels: no GameManager in this scene; ") + what + " does nothing");
    return g;
}

} // namespace

void RewardAdPanels::start() {
    // The last panel object to start is the one other code reaches through the static handle.
    instance = this;
}

// Only the numbers listed act: 4, 6 and 8, for example, fall through to the default.
void RewardAdPanels::CheckAndGiveReward() {
    switch (RewardNum) {
    case 1:
        PlayerFast();
        break;
    case 2:
        FreeCoinsAddMainMenu();
        break;
    case 3:
        DoubleReward();
        break;
    case 5:
        FreeCoinsAddGamePLay();
        break;
    case 7:
        ExtraLife();
        break;
    case 9:
        UnlockWithAd();
        break;
    case 10:
        _1FreeSpin();
        break;
    case 11:
        PlayerRocket();
        break;
    default:
        break; // 0 (nothing set in the scene) and the numbers without a reward grant nothing
    }
}

void RewardAdPanels::AddCoins(int coins) {
    if (CurrencyManager* c = CurrencyManager::instance.get())
        c->AddCoins(coins);
    else
        Log::error("RewardAdPanels: no CurrencyManager; the free coins are lost");
}

void RewardAdPanels::FreeCoinsAddMainMenu() {
    AddCoins(1000);
}

void RewardAdPanels::FreeCoinsAddGamePLay() {
    AddCoins(1000);
}

void RewardAdPanels::DoubleReward() {
    startRoutine(DoubledReward());
}

engine::Routine RewardAdPanels::DoubledReward() {
    // A missing game manager skips only the grant; the panel is still closed a second later.
    if (GameManager* g = game("the doubled reward")) g->Reward2x();
    co_await engine::WaitSeconds(1.0);
    menu::SetActive(reward, false);
}

void RewardAdPanels::ExtraLife() {
    if (GameManager* g = game("the revive")) g->GetRevive();
}

void RewardAdPanels::UnlockWithAd() {
    if (GameManager* g = game("the speed boost")) g->IncreasePlayersSpeed();
}

void RewardAdPanels::_1FreeSpin() {
    // This is a flag and not a count, so two grants before a spin still leave one free spin.
    // SpinManager::HasFreeSpin reads it and lets it override the waiting time.
    engine::PrefsStore::instance().setInt("hasFreeSpin", 1);
}

void RewardAdPanels::FreeSpin() {
    startRoutine(SpinRoutine());
}

engine::Routine RewardAdPanels::SpinRoutine() {
    // The spin goes straight to the wheel, so this routine neither reads nor clears the saved free
    // spin flag.
    if (SpinWheel* wheel = Wheel.get())
        wheel->Spin(0);
    else
        Log::errorOnce("RewardAdPanels.Wheel", "RewardAdPanels: Wheel is not set; no free spin");
    co_await engine::WaitSeconds(1.0);
    menu::SetActive(reward, false);
}

void RewardAdPanels::PlayerFast() {
    if (GameManager* g = game("the fast run")) g->Ruinfastad();
}

void RewardAdPanels::PlayerRocket() {
    if (GameManager* g = game("the rocket")) g->Rocketabilityad();
}

void RewardAdPanels::RewardSuccess() {
    startRoutine(Notice(reward));
}

void RewardAdPanels::SkippedAd() {
    startRoutine(Notice(skipped));
}

void RewardAdPanels::NoAdAvailable() {
    startRoutine(Notice(failed));
}

// The handle is taken by value because the routine outlives the call that started it and needs the
// panel again after the wait.
engine::Routine RewardAdPanels::Notice(engine::Handle<engine::GameObject> panel) {
    menu::SetActive(panel, true);
    co_await engine::WaitSeconds(2.0);
    menu::SetActive(panel, false);
}

void RewardAdPanels::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("reward", reward);
    v("skipped", skipped);
    v("failed", failed);
    v("_playerSelManager", _playerSelManager);
    v("Wheel", Wheel);
    v("RewardNum", RewardNum);
}
