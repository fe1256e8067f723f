/*
 * Lets the player browse the characters of two sides, buy or unlock them, and confirm one to play.
 * A single index, SelectedPlayerNum, serves both sides, and UpdatePlayer is the central refresh:
 * it limits the index, replaces the model and redraws stats, price, buttons and ad counter. Code
 * that changes the index or the side must call it afterwards. Ownership, ad counts, the side and
 * the confirmed character live in PrefsStore. Buy and UnlockWithAd both end by storing the same
 * ownership key, while only SelectButtonFn stores a new choice of character.
 */
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Image.h"
#include "game/Ads/Scripts/AdManager.h"
#include "game/GameSCripts/CurrencyManager.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"
#include "game/GameSCripts/Mainmenu/PlayerStatus.h"

#include <algorithm>

using engine::Log;
using engine::PrefsStore;

namespace {

// Yellow marks the side being shown; the other side is put back to white.
constexpr glm::vec4 kChosenSide{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr glm::vec4 kOtherSide{1.0f, 1.0f, 1.0f, 1.0f};

// Key of the stored number of ads watched, built from the character index: index 2 gives
// "AdsToWatch2".
std::string adsKey(int n) {
    return "AdsToWatch" + std::to_string(n);
}

void setText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->text = text;
}

} // namespace

void PlayerSelManager::Character::visitFields(engine::FieldVisitor& v) {
    v("_Player", _Player);
    v("name", name);
    v("Health", Health);
    v("speed", speed);
    v("Attack", Attack);
    v("cost", cost);
}

void PlayerSelManager::awake() {
    Instance = this;
    AdsToWatchNum = 0;
    // The counter reads "0 / N" before the first ad rather than "0 / 0".
    if (PlayerStatus* status = _adStatus.get(); status && status->AdsToWatch != 0)
        AdsToWatchNum = status->AdsToWatch;
    menu::SetActive(statsPanel, true);
    // Resets the index to 0, so the saved selection can only be applied after this call.
    ChangePlayerType(_PlayersType); // which refreshes the panel
    // The first character of each side is always owned.
    auto& store = PrefsStore::instance();
    // Must come before the last UpdatePlayer() below. On a first run the refresh inside
    // ChangePlayerType still finds character 0 unowned and shows the buy buttons; the later
    // refresh corrects that.
    store.setInt("0Cars0", 1);
    store.setInt("1Cars0", 1);
    // Open on the character last confirmed, so coming back to the menu keeps the player's choice;
    // before any is confirmed, where the shown side's tab opens.
    SelectedPlayerNum =
        store.hasKey("SelectedPlayer") ? store.getInt("SelectedPlayer", 0) : SideOpensOn(_PlayersType);
    // Also brings a saved index back into range if the lists have become shorter since it was
    // stored.
    UpdatePlayer();
}

void PlayerSelManager::onDisable() {
    // Browsing is not choosing: once the panel closes, the character played is the one confirmed
    // with a select button (never one shown but not owned).
    SelectedPlayerNum = PrefsStore::instance().getInt("SelectedPlayer", 0);
}

// Any value other than 1 means the goats, which fits ChangePlayerType turning unknown sides into
// 0.
const std::vector<PlayerSelManager::Character>& PlayerSelManager::ShownSide() const {
    return _PlayersType == 1 ? _HumansData : _GoatsData;
}

// Side 1 with index 2 gives "1Cars2". The format must match the literal keys that awake() writes
// for the first characters.
std::string PlayerSelManager::OwnershipKey() const {
    return std::to_string(_PlayersType) + "Cars" + std::to_string(SelectedPlayerNum);
}

// Any value but 0 counts as owned, not just the 1 that this class writes.
bool PlayerSelManager::IsShownOwned() const {
    return PrefsStore::instance().getInt(OwnershipKey(), 0) != 0;
}

void PlayerSelManager::ChangePlayerType(int PlayerTypint) {
    if (PlayerTypint != 0 && PlayerTypint != 1) {
        Log::error("PlayerSelManager: side " + std::to_string(PlayerTypint) +
                   " does not exist; showing side 0");
        PlayerTypint = 0;
    }
    // The side is stored as soon as it is shown, whereas the character index waits for a select
    // button.
    PrefsStore::instance().setInt("_PlayerType", PlayerTypint);
    SelectedPlayerNum = 0;
    // Must be set before UpdatePlayer(), which reads the side to pick the list and the ownership
    // key.
    _PlayersType = PlayerTypint;
    HighlightSide(GoatHighlight, PlayerTypint == 0);
    HighlightSide(HumanHighlight, PlayerTypint == 1);
    const auto& chosen = PlayerTypint == 0 ? GoatsSelBtn : HumansSelBtn;
    if (chosen)
        if (auto* b = chosen->getComponent<engine::Button>()) b->interactable = true;
    UpdatePlayer();
}

void PlayerSelManager::OpenSide(int side) {
    ChangePlayerType(side);
    // Uses `_PlayersType` instead of the argument because ChangePlayerType may have replaced an
    // invalid side with 0.
    const int first = SideOpensOn(_PlayersType);
    // ChangePlayerType has already drawn this character, so a second refresh would only destroy
    // and rebuild the same model.
    if (first == SelectedPlayerNum) return;
    SelectedPlayerNum = first;
    UpdatePlayer();
}

int PlayerSelManager::SideOpensOn(int side) const {
    // A side without an entry in the list opens on its first character.
    if (side < 0 || static_cast<size_t>(side) >= _sideOpensOn.size()) return 0;
    return _sideOpensOn[static_cast<size_t>(side)]; // UpdatePlayer keeps it inside the lists
}

void PlayerSelManager::HighlightSide(const engine::Handle<engine::GameObject>& side, bool chosen) {
    engine::GameObject* o = side.get();
    if (!o) return;
    const glm::vec4 colour = chosen ? kChosenSide : kOtherSide;
    if (auto* image = o->getComponent<engine::Image>()) image->color = colour;
    for (auto* text : o->getComponentsInChildren<engine::Text>(true))
        text->color = colour;
}

void PlayerSelManager::nextPlayer() {
    menu::PlaySound("Btn1Sound");
    // May step past the end; UpdatePlayer() brings it back. With four characters on each side, 3
    // becomes 4 and is limited to 3 again.
    ++SelectedPlayerNum;
    UpdatePlayer();
}

void PlayerSelManager::PreviousPlayer() {
    if (SelectedPlayerNum != 0) --SelectedPlayerNum;
    UpdatePlayer();
}

// The clamp runs against each list in turn, so the shorter non-empty one sets the limit: with five
// goats and three humans, index 4 passes the first and becomes 2 at the second. An empty list is
// left out, as it has no valid upper bound.
void PlayerSelManager::UpdatePlayer() {
    // One index serves both sides, so it stays inside both lists.
    for (const auto* side : {&_GoatsData, &_HumansData})
        if (!side->empty())
            SelectedPlayerNum = std::clamp(SelectedPlayerNum, 0, static_cast<int>(side->size()) - 1);
    // Needed when both lists are empty, because then no clamp has run.
    if (SelectedPlayerNum < 0) SelectedPlayerNum = 0;

    if (engine::GameObject* shown = CurrentPlayer.get()) shown->world().destroy(shown);
    // Cleared before the early return and the template check below, so neither path leaves a
    // handle to the destroyed model.
    CurrentPlayer = nullptr;
    const auto& side = ShownSide();
    if (side.empty()) {
        Log::errorOnce("PlayerSelManager.empty",
                       "PlayerSelManager: side " + std::to_string(_PlayersType) + " has no characters");
        return;
    }
    const Character& shown = side[static_cast<size_t>(SelectedPlayerNum)];
    if (!SpawnPoint)
        Log::errorOnce("PlayerSelManager.SpawnPoint", "PlayerSelManager: SpawnPoint is not set");
    else if (!shown._Player.empty())
        CurrentPlayer = engine::Instantiate::fromTemplate(shown._Player, &SpawnPoint->transform());

    UpdateStats();
    // Only a first guess at the buttons: a stored value above 1 shows the buy set here, and
    // CheckPlayerStatus() below switches it to the select set.
    ShowBuyOptions(PrefsStore::instance().getInt(OwnershipKey(), 0) == 1);
    if (auto* b = PreviousButton.get()) b->interactable = SelectedPlayerNum > 0;
    if (auto* b = NextButton.get())
        b->interactable = SelectedPlayerNum < static_cast<int>(_HumansData.size()) - 1;
    CheckPlayerStatus();
    // The ad counter belongs to the shown character, so it changes with it.
    if (!IsShownOwned()) ShowAdCounter();
}

void PlayerSelManager::ShowAdCounter() {
    const int watched = PrefsStore::instance().getInt(adsKey(SelectedPlayerNum), 0);
    // FloatText writes whole numbers without a decimal part, so 3 appears as "3".
    setText(AdsWatchedTxt, menu::FloatText(static_cast<float>(watched)));
    setText(TotalAdsToWatchTxt, menu::FloatText(static_cast<float>(AdsToWatchNum)));
}

// The select and buy controls are always set to opposite states, so the two sets never show
// together. Changing one of them elsewhere would break that pairing.
void PlayerSelManager::ShowBuyOptions(bool owned) {
    menu::SetActive(SelectButton, owned);
    menu::SetActive(SelectButton2, owned);
    menu::SetActive(BuyButton, !owned);
    menu::SetActive(UnlockWithAdBtn, !owned);
    ShowPrice(owned);
}

void PlayerSelManager::ShowPrice(bool owned) {
    // An owned character has nothing left to pay: its price would read as a cost of selecting it.
    menu::SetActive(CoinImg, !owned);
    if (engine::Text* price = PriceText.get()) price->gameObject().setActive(!owned);
    menu::SetActive(_ownedLabel, owned);
}

void PlayerSelManager::UpdateStats() {
    const auto& side = ShownSide();
    // Guards the list access for an empty side, where even index 0 is out of range.
    if (SelectedPlayerNum < 0 || SelectedPlayerNum >= static_cast<int>(side.size())) return;
    const Character& c = side[static_cast<size_t>(SelectedPlayerNum)];
    setText(Playernames, PlayerTypeName(c.name));
    setText(healthValue, menu::FloatText(c.Health));
    setText(attackValue, menu::FloatText(c.Attack));
    setText(speedValue, menu::FloatText(c.speed));
    if (auto* s = healthSlider.get()) s->setValue(c.Health);
    if (auto* s = attackSlider.get()) s->setValue(c.Attack);
    if (auto* s = speedSlider.get()) s->setValue(c.speed);
    setText(PriceText, std::to_string(c.cost));
}

// Refreshes the price for the stored values 0 and 1 and leaves the buttons alone; any other value
// counts as owned and brings up the select buttons.
void PlayerSelManager::CheckPlayerStatus() {
    const int k = PrefsStore::instance().getInt(OwnershipKey(), 0);
    const auto& side = ShownSide();
    const bool inRange = SelectedPlayerNum >= 0 && SelectedPlayerNum < static_cast<int>(side.size());
    if (k == 0 || k == 1) {
        // The price shown is the shown side's, the one Buy checks and charges.
        if (inRange) setText(PriceText, std::to_string(side[static_cast<size_t>(SelectedPlayerNum)].cost));
    } else {
        ShowBuyOptions(true);
    }
}

// Every check that can refuse the purchase comes before the first change, so a refused purchase
// costs nothing and stores nothing. Buying does not select the character; that still takes a
// select button.
void PlayerSelManager::Buy() {
    const auto& side = ShownSide();
    if (SelectedPlayerNum < 0 || SelectedPlayerNum >= static_cast<int>(side.size())) {
        Log::error("PlayerSelManager: character " + std::to_string(SelectedPlayerNum) + " of side " +
                   std::to_string(_PlayersType) + " does not exist; nothing bought");
        return;
    }
    if (IsShownOwned()) {
        Log::info("PlayerSelManager: " + OwnershipKey() + " is owned already; nothing charged");
        return;
    }
    CurrencyManager* coins = CurrencyManager::instance.get();
    if (!coins) {
        Log::errorOnce("PlayerSelManager.coins", "PlayerSelManager: no CurrencyManager; nothing bought");
        return;
    }
    const int cost = side[static_cast<size_t>(SelectedPlayerNum)].cost;
    // Having exactly the price is enough. With a cost of 500 and 320 coins, the warning reads
    // "Need 180 more coins!".
    if (coins->GetCoins() < cost) {
        setText(_buyWarningText, "Need " + std::to_string(cost - coins->GetCoins()) + " more coins!");
        // Each click shows the warning for its full second: an earlier one must not hide it early.
        if (isRoutineRunning(buyWarningRoutine_)) stopRoutine(buyWarningRoutine_);
        buyWarningRoutine_ = startRoutine(buywarning());
        return;
    }
    menu::PlaySound("Purchased");
    coins->SubtractCoins(cost);
    auto& store = PrefsStore::instance();
    // Must be stored before the two refresh calls below, as both read ownership back from the
    // store. The first then shows the select buttons and the second returns early.
    store.setInt(OwnershipKey(), 1);
    store.flush();
    PlayerUnlockingWithCoins();
    PlayerUnlockingUiWithAd();
}

// Counts one watched ad for the shown character and grants it once the target is reached. With a
// target of 3, the first two calls only raise the stored count and the third stores ownership.
// With a target of 0, the first call is enough.
void PlayerSelManager::UnlockWithAd() {
    auto& store = PrefsStore::instance();
    const int watched = store.getInt(adsKey(SelectedPlayerNum), 0) + 1;
    store.setInt(adsKey(SelectedPlayerNum), watched);
    store.flush();
    Log::info(std::to_string(watched) + "CurrentAdWatched");
    Log::info(std::to_string(AdsToWatchNum) + "TotalAdsToWatched");
    if (watched >= AdsToWatchNum) {
        store.setInt(OwnershipKey(), 1);
        store.flush();
        menu::SetActive(UnlockWithAdBtn, false);
        menu::PlaySound("Btn2Sound");
        ShowBuyOptions(true); // the select buttons replace buy and unlock at once
    }
    // Redraws the counter while ads are still to be watched; after an unlock it returns without
    // touching the buttons set above.
    PlayerUnlockingUiWithAd();
}

void PlayerSelManager::PlayerUnlockingWithCoins() {
    Log::info("PlayerStatsUpdated");
    if (IsShownOwned()) {
        ShowBuyOptions(true);
        return;
    }
    ShowBuyOptions(false);
    CheckPlayerStatus();
}

// Redraws the buy controls, price and ad counter for a character that is not yet owned. For an
// owned one it must leave early, or ShowBuyOptions(false) would bring the buy buttons back.
void PlayerSelManager::PlayerUnlockingUiWithAd() {
    Log::info("PlayerStatsUpdated");
    if (IsShownOwned()) return;
    ShowBuyOptions(false);
    CheckPlayerStatus();
    ShowAdCounter();
    const int watched = PrefsStore::instance().getInt(adsKey(SelectedPlayerNum), 0);
    // The check avoids a division by zero when no target is set. One ad of four logs 0.25.
    if (AdsToWatchNum != 0)
        Log::info(menu::FloatText(static_cast<float>(watched) / static_cast<float>(AdsToWatchNum)));
}

void PlayerSelManager::UnlockWithAdFun() {
    PlayerUnlockingUiWithAd();
    Log::info("UnlockingWithAd");
}

void PlayerSelManager::UnlockWithCoinsFun() {
    PlayerUnlockingWithCoins();
    Log::info("UnlockingWithCoins");
}

void PlayerSelManager::UnlockWithLevelsFun() {
    Log::info("UnlockingWithLevels");
}

void PlayerSelManager::SelectButtonFn() {
    // Browsing can stop on an unowned character, so ownership is checked again here before the
    // choice is stored.
    if (!IsShownOwned()) {
        Log::warning("PlayerSelManager: " + OwnershipKey() + " is not owned; not selected");
        return;
    }
    auto& store = PrefsStore::instance();
    // Has to be stored before the object is deactivated: onDisable() reads this key back into
    // SelectedPlayerNum and would otherwise restore the earlier choice.
    store.setInt("SelectedPlayer", SelectedPlayerNum);
    store.flush();
    gameObject().setActive(false);
}

void PlayerSelManager::SelectBtn2() {
    SelectButtonFn();
}

void PlayerSelManager::WatchAdToUnlock() {
    // The ad finishes after this method has returned, so the callback holds a handle and does
    // nothing if the panel no longer exists.
    engine::Handle<PlayerSelManager> self(this);
    AdManager::Instance->ShowRewardedAd(
        [self] {
            PlayerSelManager* m = self.get();
            if (!m) return;
            if (PlayerStatus* status = m->_adStatus.get()) {
                // Switching the status on is what counts the ad (and sets the target).
                status->gameObject().setActive(false);
                // Switched off first so that this is a real change from inactive to active even if
                // the object was already on; switched off again afterwards, ready for the next ad.
                status->gameObject().setActive(true);
                status->gameObject().setActive(false);
            } else {
                // Without a status object the ad is counted directly.
                m->UnlockWithAd();
            }
        },
        std::string());
}

// If Buy() stops this during the wait, the hiding step never runs and the warning stays visible;
// the routine started in its place then hides it after a full second of its own.
engine::Routine PlayerSelManager::buywarning() {
    menu::PlaySound("Buywarning");
    menu::SetActive(buyWarning, true);
    co_await engine::WaitSeconds(1.0f);
    menu::SetActive(buyWarning, false);
}

void PlayerSelManager::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("_PlayersType", _PlayersType);
    v("_GoatsData", _GoatsData);
    v("_HumansData", _HumansData);
    v("SpawnPoint", SpawnPoint);
    // A model already assigned here is destroyed and replaced by the first UpdatePlayer(). The
    // current index and the ad target are not listed, since awake() works them out afresh.
    v("CurrentPlayer", CurrentPlayer);
    v("SelectButton", SelectButton);
    v("SelectButton2", SelectButton2);
    v("BuyButton", BuyButton);
    v("UnlockWithAdBtn", UnlockWithAdBtn);
    v("buyWarning", buyWarning);
    v("statsPanel", statsPanel);
    v("CoinImg", CoinImg);
    v("NextButton", NextButton);
    v("PreviousButton", PreviousButton);
    v("AdsWatchedTxt", AdsWatchedTxt);
    v("TotalAdsToWatchTxt", TotalAdsToWatchTxt);
    v("PriceText", PriceText);
    v("healthSlider", healthSlider);
    v("attackSlider", attackSlider);
    v("speedSlider", speedSlider);
    v("healthValue", healthValue);
    v("attackValue", attackValue);
    v("speedValue", speedValue);
    v("Playernames", Playernames);
    v("GoatsSelBtn", GoatsSelBtn);
    v("HumansSelBtn", HumansSelBtn);
    v("GoatHighlight", GoatHighlight);
    v("HumanHighlight", HumanHighlight);
    v("_loadingScreen", _loadingScreen);
    v("_adStatus", _adStatus);
    v("_sideOpensOn", _sideOpensOn);
    v("_ownedLabel", _ownedLabel);
    v("_buyWarningText", _buyWarningText);
}
