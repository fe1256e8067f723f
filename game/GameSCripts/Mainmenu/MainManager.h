#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/GameSCripts/Loading.h"
#include "game/GameSCripts/Mainmenu/MenuNotice.h"

#include <vector>

class DailyRewardManager;
class PlayerSelManager;
class RewardAdPanels;

/// The main menu, the hub between levels: play, character selection, settings, daily reward, store
/// links, the free-coins and free-spin ad offers and the first-run tutorial hint.
class MainManager : public engine::Behaviour {
  public:
    static inline engine::Handle<MainManager> Instance;
    /// Cleared by the level-selection start button; nothing reads it.
    static inline bool _fromMainMenu = false;

    engine::Handle<engine::GameObject> _startImg;         ///< tutorial hint of the first run
    std::vector<engine::Handle<engine::Button>> _buttons; ///< made interactable by the hint
    engine::Handle<engine::GameObject> MainMenuPanel;
    engine::Handle<PlayerSelManager> PlayerManager;
    engine::Handle<engine::GameObject> PlayerselectionPanel;
    std::vector<engine::Handle<engine::GameObject>> players; ///< showcase characters (not used by the code)
    engine::Handle<engine::GameObject> SpawnPoint;           ///< the menu character's spot
    engine::Handle<engine::GameObject> vcamchar;             ///< camera on the selection stage
    engine::Handle<Loading> _loadingScreen;
    engine::Handle<engine::CanvasGroup> _settingsPanel;
    /// Asked at start whether a day can be claimed; the popup is hidden when none can.
    engine::Handle<DailyRewardManager> _dailyManager;
    engine::Handle<engine::GameObject> _dailyRewardBox;
    /// Tells the player how a free-coins or free-spin ad went.
    engine::Handle<RewardAdPanels> _rewardAdPanels;
    /// Tells the player the address of a store page that could not be opened.
    engine::Handle<MenuNotice> _linkNotice;

    void PlayBtn();
    void CharacterSelection();
    void PlayerSelspanel();
    void BackButton();
    void Settingbtn();
    void BackBtn();
    void DailyReward();
    void Rateus();
    /// The settings panel's rate button: the store's own rating dialog over the game (the rate-us
    /// button opens the store page instead).
    void RateInGame();
    void MoreGames();
    void TutorialFn();
    void ShowRewardedFreeCoinsAd();
    /// Reward of the free-coins ad: 1000 coins.
    void FreeCoinsAddMainMenu();
    void ShowRewardedFreeSpinAd();
    /// Reward of the free-spin ad: a free spin waits on the spin screen.
    void _1FreeSpin();

    void awake() override;
    void start() override;
    void visitFields(engine::FieldVisitor& v) override;
};
