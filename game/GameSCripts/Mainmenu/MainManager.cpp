/*
 * Sets the opening state of the main menu and answers its buttons by switching panels, playing
 * named sounds and starting ads. start() picks between the main panel and character selection,
 * then runs the tutorial and daily reward checks on either route. Character selection opens in two
 * steps: the camera object goes on at once and the panel follows through a delayed invoke. The two
 * ad offers hand RewardedOffer a callback that grants the reward through a handle to this menu.
 */
#include "game/GameSCripts/Mainmenu/MainManager.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/SceneManager.h"
#include "game/Ads/Scripts/AdManager.h"
#include "game/App Review/AppReview.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/CurrencyManager.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"
#include "game/GameSCripts/Mainmenu/StoreLinks.h"
#include "game/GameSCripts/Rewards/DailyRewardManager.h"
#include "game/GameSCripts/Rewards/RewardAdPanels.h"
#include "game/GameSCripts/Rewards/RewardedOffer.h"

using engine::Log;
using engine::PrefsStore;

void MainManager::awake() {
    // A level may have left the game paused.
    engine::Time::setTimeScale(1.0f);
}

void MainManager::start() {
    // CharacterSelection() only schedules its panel, so the rest of start() runs before that panel
    // appears.
    if (AppController::ischarunlock) {
        menu::SetActive(MainMenuPanel, false);
        CharacterSelection();
    }
    AdManager::Instance->ShowBannerAd();
    menu::StopSound("Game");
    Instance = this;
    // Only the presence of the key counts: a stored 0 also keeps the hint away.
    if (!PrefsStore::instance().hasKey("TutorialDone")) TutorialFn();
    menu::PlaySound("MainMenu");
    // With a day to claim the popup keeps its scene visibility (open, in the menu's scene).
    if (DailyRewardManager* daily = _dailyManager.get()) {
        if (!daily->isRewardAvailable()) menu::SetActive(_dailyRewardBox, false);
    } else {
        Log::errorOnce("MainManager._dailyManager", "MainManager: _dailyManager is not set");
    }
}

void MainManager::PlayBtn() {
    menu::PlaySound("Btn2Sound");
    menu::SetActive(MainMenuPanel, false);
    menu::SetActive(PlayerselectionPanel, true);
    if (Loading* loading = _loadingScreen.get()) {
        // Both branches must name the same scene index, since the fallback makes the same move
        // without the loading screen.
        loading->LoadScene(2);
    } else {
        Log::errorOnce("MainManager._loadingScreen",
                       "MainManager: _loadingScreen is not set; switching directly");
        engine::SceneManager::instance().loadScene(2);
    }
}

void MainManager::CharacterSelection() {
    AdManager::Instance->ShowInterstitialAd();
    menu::PlaySound("Btn3Sound");
    menu::SetActive(SpawnPoint, false);
    menu::SetActive(vcamchar, true);
    // The panel waits one second after the camera object is switched on.
    invoke(&MainManager::PlayerSelspanel, 1.0);
    menu::SetActive(MainMenuPanel, false);
}

void MainManager::PlayerSelspanel() {
    menu::SetActive(PlayerselectionPanel, true);
}

void MainManager::BackButton() {
    menu::PlaySound("Back");
    menu::SetActive(PlayerselectionPanel, false);
    menu::SetActive(MainMenuPanel, true);
}

void MainManager::Settingbtn() {
    menu::PlaySound("Back");
    if (engine::CanvasGroup* g = _settingsPanel.get()) {
        // The settings panel is shown and hidden through its CanvasGroup, so its object stays
        // active. All three properties must change together.
        g->interactable = true;
        g->setAlpha(1.0f);
        g->blocksRaycasts = true;
    }
    menu::PlaySound("Btn3Sound");
}

void MainManager::BackBtn() {
    if (engine::CanvasGroup* g = _settingsPanel.get()) {
        g->interactable = false;
        // At alpha 0 the group could still catch clicks, so raycasts must be off for the menu
        // underneath to receive them.
        g->blocksRaycasts = false;
        g->setAlpha(0.0f);
    }
}

void MainManager::DailyReward() {
    menu::SetActive(_dailyRewardBox, true);
}

void MainManager::Rateus() {
    // A null notice is accepted here: OpenLink still tries the page and only logs when it cannot
    // report a failure.
    MenuNotice::OpenLink(_linkNotice.get(), StoreLinks::RateUsUrl(StoreLinks::Load()));
}

void MainManager::RateInGame() {
    menu::PlaySound("Btn1Sound");
    if (AppReview* review = AppReview::Instance.get()) review->DisplayAppReview();
}

void MainManager::MoreGames() {
    MenuNotice::OpenLink(_linkNotice.get(), StoreLinks::MoreGamesUrl(StoreLinks::Load()));
}

void MainManager::TutorialFn() {
    menu::SetActive(_startImg, true);
    for (const auto& b : _buttons)
        if (b) b->interactable = true;
}

void MainManager::ShowRewardedFreeCoinsAd() {
    // The callback runs after this method has returned, so it holds a handle instead of a bare
    // `this`. If the menu is gone by then, no coins are added.
    engine::Handle<MainManager> self(this);
    RewardedOffer::Show(_rewardAdPanels.get(), [self] {
        if (MainManager* m = self.get()) m->FreeCoinsAddMainMenu();
    });
}

void MainManager::FreeCoinsAddMainMenu() {
    if (CurrencyManager* coins = CurrencyManager::instance.get())
        coins->AddCoins(1000);
    else
        Log::error("MainManager: no CurrencyManager; the free coins are lost");
}

void MainManager::ShowRewardedFreeSpinAd() {
    engine::Handle<MainManager> self(this);
    RewardedOffer::Show(_rewardAdPanels.get(), [self] {
        if (MainManager* m = self.get()) m->_1FreeSpin();
    });
}

void MainManager::_1FreeSpin() {
    // A flag, not a count: a second ad watched before the spin is used still leaves 1.
    PrefsStore::instance().setInt("hasFreeSpin", 1);
}

void MainManager::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("_startImg", _startImg);
    v("_buttons", _buttons);
    v("MainMenuPanel", MainMenuPanel);
    v("PlayerManager", PlayerManager);
    v("PlayerselectionPanel", PlayerselectionPanel);
    v("players", players);
    v("SpawnPoint", SpawnPoint);
    v("vcamchar", vcamchar);
    v("_loadingScreen", _loadingScreen);
    v("_settingsPanel", _settingsPanel);
    v("_dailyManager", _dailyManager);
    v("_dailyRewardBox", _dailyRewardBox);
    v("_rewardAdPanels", _rewardAdPanels);
    v("_linkNotice", _linkNotice);
}
