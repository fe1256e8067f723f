#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameSCripts/Loading.h"
#include "game/GameSCripts/Scriptables/PlayerType.h"

#include <string>
#include <vector>

class PlayerStatus;

/// The character-selection screen: one character of one side at a time on the stage, with its name,
/// stats and price; buy it with coins, unlock it with ads or select an owned one. Its statics carry
/// the chosen character into the gameplay scene; ownership lives in the store under s + "Cars" + n.
class PlayerSelManager : public engine::Behaviour {
  public:
    /// One character of a side, authored in the scene.
    struct Character {
        std::string _Player; ///< look template placed on the stage ("templates/characters/…json")
        PlayerType name = PlayerType::WhiteBean;
        float Health = 0.0f;
        float speed = 0.0f;
        float Attack = 0.0f;
        int cost = 0;
        void visitFields(engine::FieldVisitor& v);
    };

    static inline engine::Handle<PlayerSelManager> Instance;
    /// Index of the character chosen on the selection screen; one index for both sides.
    static inline int SelectedPlayerNum = 0;
    /// Ads the shown character needs; 0 when the selection screen is created.
    static inline int AdsToWatchNum = 0;

    int _PlayersType = 0; ///< side shown: 0 goat side, 1 human side; the scene value is the first side
    std::vector<Character> _GoatsData, _HumansData;
    engine::Handle<engine::GameObject> SpawnPoint, CurrentPlayer;
    engine::Handle<engine::GameObject> SelectButton, SelectButton2, BuyButton, UnlockWithAdBtn;
    engine::Handle<engine::GameObject> buyWarning, statsPanel, CoinImg;
    engine::Handle<engine::Button> NextButton, PreviousButton;
    engine::Handle<engine::Text> AdsWatchedTxt, TotalAdsToWatchTxt, PriceText;
    engine::Handle<engine::Slider> healthSlider, attackSlider, speedSlider;
    engine::Handle<engine::Text> healthValue, attackValue, speedValue, Playernames;
    engine::Handle<engine::GameObject> GoatsSelBtn, HumansSelBtn, GoatHighlight, HumanHighlight;
    engine::Handle<Loading> _loadingScreen; ///< not used by the screen
    /// The unlock-by-ads status: its ad count is the shown target, and it is switched on once per
    /// rewarded ad watched through WatchAdToUnlock (which is what counts the ad).
    engine::Handle<PlayerStatus> _adStatus;
    /// Per side, the character its tab opens on (the goat side's list starts with the baby, and its
    /// tab opens on the first goat); a side not listed opens on its first character.
    std::vector<int> _sideOpensOn;
    /// Shown in the price's place for an owned character (the coin and the price hide).
    engine::Handle<engine::GameObject> _ownedLabel;
    /// The message of the buy warning: it says how many coins are missing.
    engine::Handle<engine::Text> _buyWarningText;

    void ChangePlayerType(int PlayerTypint);
    /// A side's tab: that side, shown from the character its tab opens on.
    void OpenSide(int side);
    void nextPlayer();
    void PreviousPlayer();
    /// Clamps the index, puts the shown character on the stage and refreshes the panel.
    void UpdatePlayer();
    void UpdateStats();
    void CheckPlayerStatus();
    /// Buys the shown character with the shown side's price; short of coins, the warning shows.
    void Buy();
    /// Counts one watched ad for character n; unlocks it once AdsToWatchNum ads are counted.
    void UnlockWithAd();
    void PlayerUnlockingWithCoins();
    void PlayerUnlockingUiWithAd();
    void UnlockWithAdFun();
    void UnlockWithCoinsFun();
    void UnlockWithLevelsFun();
    /// Confirms the shown (owned) character and closes the panel.
    void SelectButtonFn();
    void SelectBtn2();
    /// Shows a rewarded ad; the reward counts one ad toward the shown character.
    void WatchAdToUnlock();

    /// The shown side's records (the human side for 1, else the goat side).
    const std::vector<Character>& ShownSide() const;
    /// s + "Cars" + n for the shown side and index.
    std::string OwnershipKey() const;
    bool IsShownOwned() const;

    void awake() override;
    void onDisable() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Routine buywarning();
    int SideOpensOn(int side) const;
    void ShowPrice(bool owned);
    engine::RoutineHandle buyWarningRoutine_;
    void ShowBuyOptions(bool owned);
    void ShowAdCounter();
    void HighlightSide(const engine::Handle<engine::GameObject>& side, bool chosen);
};
