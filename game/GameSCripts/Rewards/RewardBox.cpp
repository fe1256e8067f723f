/*
 * Runs the chest from being shown to being paid. Enabling it starts Opening, which clears the
 * cards, waits for the end of the frame and then picks the coin or experience count, or just
 * offers the OK button for cards. Count notes the amount in _unpaid, animates the number and calls
 * Pay. Pay is also called on disable, and _unpaid is what keeps the two callers from paying the
 * same amount twice. _routine holds the routine to stop when the chest closes or opens again.
 */
#include "game/GameSCripts/Rewards/RewardBox.h"

#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"
#include "game/GameSCripts/CurrencyManager.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"

#include <algorithm>
#include <climits>

using engine::Log;
using engine::PrefsStore;

namespace {

void setText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->setText(text);
}

} // namespace

// The limits are strict, so exactly 5000 left gives 500. With anything left to count, the step is
// never larger than the remainder, so the count lands exactly on the amount.
int RewardBox::StepFor(int remaining) {
    if (remaining > 5000) return 1000;
    if (remaining > 2000) return 500;
    if (remaining > 1000) return 100;
    if (remaining > 500) return 50;
    if (remaining > 100) return 20;
    if (remaining > 10) return 10;
    return 1;
}

void RewardBox::onEnable() {
    // An earlier routine is stopped first so that two counts never write to the same label.
    stopRoutine(_routine);
    _routine = startRoutine(Opening());
}

engine::Routine RewardBox::Opening() {
    menu::SetActive(OkBtn, false);
    menu::SetActive(CharacterCard, false);
    menu::SetActive(CoinsCard, false);
    menu::SetActive(XpCard, false);
    // The caller shows the chest and then sets the kind and the amount in the same frame.
    co_await engine::EndOfFrame{};
    setText(cardsFoundText, "");
    switch (mRewardType) {
    case RewardType::coins:
        GiveCash();
        break;
    case RewardType::xp:
        GiveXP();
        break;
    case RewardType::card:
        // Cards pay nothing yet; the player must still be able to close the chest.
        menu::SetActive(OkBtn, true);
        break;
    }
}

void RewardBox::GiveCash() {
    menu::SetActive(CoinsCard, true);
    // _routine now refers to the count instead of Opening, which has nothing left to do, so
    // onDisable stops the count itself.
    _routine = startRoutine(Count(true));
}

void RewardBox::GiveXP() {
    menu::SetActive(XpCard, true);
    _routine = startRoutine(Count(false));
}

void RewardBox::ShowCounter(int value) {
    setText(cardsFoundText, std::to_string(value));
}

engine::Routine RewardBox::Count(bool coins) {
    const char* key = coins ? "coins" : "Xp";
    if (Cashtogive < 0) Log::error("RewardBox: a negative amount (" + std::to_string(Cashtogive) + ") pays nothing");
    // A negative amount is counted as 0, so the player still gets the OK button.
    const int amount = std::max(0, Cashtogive);
    // Noted before the first wait, so that closing the chest during the count still finds the
    // amount to pay.
    _unpaid = {coins, amount};
    engine::GameObject* counter = cardsFoundText ? &cardsFoundText->gameObject() : nullptr;
    if (counter) counter->setActive(false);
    PrefsStore& store = PrefsStore::instance();
    if (coins) setText(TotalCashText, std::to_string(store.getInt(key, 0)));
    co_await engine::WaitSeconds(0.1);
    if (counter) counter->setActive(true);
    co_await engine::WaitSeconds(0.1);
    int shown = 0;
    // The test includes equality so that the final amount, or a plain 0, is shown. For 25 the
    // label runs 0, 10, 20, 21 and on to 25; the step of 1 at zero remaining then ends the loop.
    while (shown <= amount) {
        ShowCounter(shown);
        shown += StepFor(amount - shown);
        co_await engine::WaitSeconds(0.01);
    }
    if (coins) {
        menu::SetActive(highlightCash, true);
        co_await engine::WaitSeconds(0.1);
        if (highlightCash) {
            setText(TotalCashText2, "+" + std::to_string(amount));
            menu::SetActive(highlightCash, false);
        }
    }
    Pay();
    // Read back from the store after paying, so the label also includes coins that arrived during
    // the count.
    if (coins) setText(TotalCashText, std::to_string(store.getInt(key, 0)));
    co_await engine::WaitSeconds(0.1);
    menu::SetActive(OkBtn, true);
}

void RewardBox::Pay() {
    if (!_unpaid) return;
    // The amount is taken out before it is paid, so a later call finds nothing and returns at
    // once.
    const auto [coins, amount] = *std::exchange(_unpaid, std::nullopt);
    const char* key = coins ? "coins" : "Xp";
    PrefsStore& store = PrefsStore::instance();
    // Paid on the balance as it is now, not as it was when the count began: whatever changed it
    // meanwhile (a free-coins ad) stays. Coins go through the currency store so the labels follow.
    if (CurrencyManager* currency = CurrencyManager::instance.get(); coins && currency) {
        currency->AddCurrency(key, amount);
    } else {
        if (coins) Log::errorOnce("RewardBox.coins", "RewardBox: no CurrencyManager; the coin labels will lag");
        // The sum is made in a wider type and then clamped, so a balance near INT_MAX stops there
        // instead of overflowing.
        const long long total = static_cast<long long>(store.getInt(key, 0)) + amount;
        store.setInt(key, static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX)));
    }
    store.flush();
}

void RewardBox::onDisable() {
    // Closed while still counting (the popup under it went): what was claimed is paid all the same.
    stopRoutine(_routine);
    Pay();
}

void RewardBox::OK() {
    menu::PlaySound("Btn1Sound");
    Rewarded = true;
    // For coins and experience this button appears only after Pay, so closing here has nothing
    // left to pay.
    gameObject().setActive(false);
}

void RewardBox::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("AvatarImg", AvatarImg);
    v("mRewardType", mRewardType);
    v("cardId", cardId);
    v("numCards", numCards);
    v("cardNameText", cardNameText);
    v("cardLevelText", cardLevelText);
    v("cardNeededText", cardNeededText);
    v("cardsFoundText", cardsFoundText);
    v("FillBar", FillBar);
    v("Hint", Hint);
    v("CharacterCard", CharacterCard);
    v("CoinsCard", CoinsCard);
    v("XpCard", XpCard);
    v("TotalCashText", TotalCashText);
    v("TotalCashText2", TotalCashText2);
    v("highlightCash", highlightCash);
    v("Cashtogive", Cashtogive);
    v("OkBtn", OkBtn);
    v("Rewarded", Rewarded);
    v("CardsNeeded", CardsNeeded);
    v("Level", Level);
}
