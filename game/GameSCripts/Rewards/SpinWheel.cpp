/*
 * Carries a spin from the button press to the saved prize. The result is drawn before the wheel
 * moves: TrySpin picks the slot and works out the resting angle, and SpinRoutine only animates
 * towards it. Both the routine's end and FinishNow lead to GiveReward, while onDisable drops the
 * spin unpaid. The `spinning` flag keeps these ways out apart, and the settle callback is taken
 * out of its member before it is called, so one spin is settled once. The weight table must be
 * built by awake before a spin can start.
 */
#include "game/GameSCripts/Rewards/SpinWheel.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/PrefsStore.h"
#include "game/GameSCripts/CurrencyManager.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"

#include <cmath>

using engine::Log;
using engine::PrefsStore;

namespace {

void setText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->setText(text);
}

// The slot picture: the prize's sprite when it has one, else its colour.
void showPicture(engine::Image* image, const BC_Reward& reward) {
    if (!image) return;
    image->setSprite(reward._sp);
    image->color = reward._color;
}

} // namespace

// On waking rather than at start: a key can press a spin button in the very frame the screen opens,
// before any start has run.
void SpinWheel::awake() {
    DrawSlots();
    // `spinning` is also a visited field; left true, it would make TrySpin refuse.
    spinning = false;
    // Whole degrees, as the slots are laid out: 7 prizes give 51.
    anglePerItem = prize.empty() ? 0.0f : static_cast<float>(360 / static_cast<int>(prize.size()));
    initProbaility();
}

// Each list has its own bound, so a slot without a picture or label can still win; only a prize
// that could not be read is out of the draw.
void SpinWheel::DrawSlots() {
    for (size_t i = 0; i < prize.size(); ++i) {
        const BC_Reward* reward = prize[i].get();
        if (!reward) {
            Log::errorOnce("SpinWheel.prize" + std::to_string(i),
                           "SpinWheel: prize " + std::to_string(i) + " could not be read; it never wins");
            continue;
        }
        if (i < _rewardSprites.size()) showPicture(_rewardSprites[i].get(), *reward);
        if (i < _rewardTexts.size()) setText(_rewardTexts[i], reward->_name);
        if (i < _rewardIcons.size()) setText(_rewardIcons[i], reward->_icon);
    }
    if (_rewardSprites.size() < prize.size() || _rewardTexts.size() < prize.size())
        Log::warningOnce("SpinWheel.slots", "SpinWheel: fewer slot pictures or labels than prizes");
}

// Each prize's index is entered as many times as its priority. Priorities 3, 0 and 1 give {0, 0,
// 0, 2}, so slot 0 wins three draws in four and slot 1 never does. The list is cleared first
// because it is a visited field and may already hold entries.
void SpinWheel::initProbaility() {
    _probabilityList.clear();
    for (size_t i = 0; i < prize.size(); ++i) {
        const BC_Reward* reward = prize[i].get();
        const int weight = reward ? reward->priority : 0;
        for (int k = 0; k < weight; ++k)
            _probabilityList.push_back(static_cast<int>(i));
    }
}

int SpinWheel::GetRewardNumber() {
    if (_probabilityList.empty()) return -1;
    // The result is used as an index unchecked, so this relies on range leaving out its upper
    // bound.
    const int at = engine::Random::range(0, static_cast<int>(_probabilityList.size()));
    const int number = _probabilityList[static_cast<size_t>(at)];
    Log::info("Number: " + std::to_string(number));
    return number;
}

void SpinWheel::Spin(int paid) {
    TrySpin(paid, {});
}

bool SpinWheel::TrySpin(int paid, Settle settle) {
    if (spinning) return false;
    if (_probabilityList.empty()) {
        Log::errorOnce("SpinWheel.empty", "SpinWheel: no prize can win; the wheel does not turn");
        return false;
    }
    // The balance is only checked here; GiveReward takes the coins once the wheel has stopped.
    if (paid == 1) {
        CurrencyManager* coins = CurrencyManager::instance.get();
        if (!coins) {
            Log::errorOnce("SpinWheel.coins", "SpinWheel: no CurrencyManager; a paid spin cannot be paid");
            return false;
        }
        if (coins->GetCoins() < kSpinPrice) {
            // With 70 coins this reads "Need 30 more coins!".
            setText(_coinWarningText, "Need " + std::to_string(kSpinPrice - coins->GetCoins()) + " more coins!");
            // Each refused click shows the warning for its full second.
            stopRoutine(_warning);
            _warning = startRoutine(CoinWarning());
            return false;
        }
    }
    // Stored only once no refusal is possible, so a refused call leaves a running spin's price and
    // callback alone. The refused call's own `settle` is never called; its caller has just the
    // false to go by.
    _paid = paid;
    _settle = std::move(settle);
    randomTime = engine::Random::range(3, 9);
    itemNumber = GetRewardNumber();
    // Full turns do not change where the wheel rests, so the slot alone decides that. With 7
    // prizes, 3 turns and slot 2, the target is 1080 + 2 × 51 = 1182 degrees, reached in 4.5
    // seconds.
    const float target = 360.0f * static_cast<float>(randomTime) + static_cast<float>(itemNumber) * anglePerItem;
    _spin = startRoutine(SpinRoutine(static_cast<float>(randomTime) * 1.5f, target));
    return true;
}

engine::Routine SpinWheel::CoinWarning() {
    menu::PlaySound("Buywarning");
    menu::SetActive(_coinWarning, true);
    co_await engine::WaitSeconds(1.0);
    menu::SetActive(_coinWarning, false);
}

engine::Routine SpinWheel::SpinRoutine(float duration, float target) {
    spinning = true;
    // Kept in a member so that FinishNow can jump to the same result.
    _targetAngle = target;
    float timer = 0.0f;
    // The travel is measured from where the last spin left the wheel: resting at 102 with a target
    // of 1182, it turns 1080 degrees.
    const float startAngle = CurrentAngle();
    const float travel = target - startAngle;
    const EaseCurve* curve = nullptr;
    if (!animationCurves.empty()) {
        const int index = engine::Random::range(0, static_cast<int>(animationCurves.size()));
        Log::info("Animation Curve No. : " + std::to_string(index));
        // This pointer is held across frames, so animationCurves must not change while the wheel
        // turns.
        curve = &animationCurves[static_cast<size_t>(index)];
    }
    while (timer < duration) {
        const float t = timer / duration;
        // Without curves the wheel slows as a thrown one does.
        const float eased = curve ? curve->Evaluate(t) : 1.0f - std::pow(1.0f - t, 3.0f);
        // Without curves, half the time gives 1 - 0.5³ = 0.875 of the travel.
        SetAngle(startAngle + travel * eased);
        timer += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    // The loop ends without drawing t = 1, and a curve need not end at 1, so the exact resting
    // angle is set here.
    SetAngle(startAngle + travel);
    // Cleared before the prize is granted, so a FinishNow or onDisable reached from GiveReward
    // returns at once and cannot settle the spin again.
    spinning = false;
    GiveReward();
}

void SpinWheel::FinishNow() {
    if (!spinning) return;
    // The routine has to stop first, or it would run on and grant the prize a second time.
    stopRoutine(_spin);
    SetAngle(_targetAngle);
    spinning = false;
    GiveReward();
}

void SpinWheel::onDisable() {
    if (!spinning) return;
    // Stopped from outside (its object went): nothing was charged, so nothing is paid either.
    stopRoutine(_spin);
    spinning = false;
    // The exchange empties the member before the call, so a callback that starts another spin does
    // not lose that spin's own callback.
    if (Settle settle = std::exchange(_settle, nullptr)) settle(false);
}

void SpinWheel::GiveReward() {
    const BC_Reward* reward =
        itemNumber >= 0 && itemNumber < static_cast<int>(prize.size()) ? prize[static_cast<size_t>(itemNumber)].get()
                                                                        : nullptr;
    // Leaving here comes before the price is taken, so a slot without a prize costs nothing and
    // the callback hears false.
    if (!reward) {
        Log::error("SpinWheel: slot " + std::to_string(itemNumber) + " has no prize; nothing granted");
        if (Settle settle = std::exchange(_settle, nullptr)) settle(false);
        return;
    }
    showPicture(rewardPanelsprite.get(), *reward);
    setText(rewardPaneltext, reward->_name);
    setText(rewardPanelIcon, reward->_icon);
    menu::SetActive(rewardPanel, true);
    menu::PlaySound("Tada");

    CurrencyManager* coins = CurrencyManager::instance.get();
    PrefsStore& store = PrefsStore::instance();
    // The price first, so a prize that gives a free spin back is not cleared by it.
    if (_paid == 1) {
        if (coins)
            coins->SubtractCoins(kSpinPrice);
        else
            Log::error("SpinWheel: no CurrencyManager; the spin's price is not taken");
    }
    if (Settle settle = std::exchange(_settle, nullptr)) settle(true);
    for (const multiReward& r : reward->_rewards) {
        int written = r.value;
        // Coins go through the manager when there is one; other values, and coins without a
        // manager, are written straight to the store. With 2 stored and a value of 3, addValue
        // gives 5, otherwise 3 replaces the 2. For coins, `written` stays the amount added, not
        // the new balance.
        if (coins && r.prefsValue == coins->_coinsPref) {
            coins->AddCoins(r.value);
        } else {
            written = r.addValue ? store.getInt(r.prefsValue, 0) + r.value : r.value;
            store.setInt(r.prefsValue, written);
        }
        Log::info("Prize " + r.prefsValue + " : " + std::to_string(written));
    }
    store.flush();
}

void SpinWheel::HideRewardPanel() {
    menu::PlaySound("Btn1Sound");
    menu::SetActive(rewardPanel, false);
}

float SpinWheel::CurrentAngle() const {
    return transform().localEulerAngles().z;
}

void SpinWheel::SetAngle(float degrees) {
    transform().setLocalEulerAngles({0.0f, 0.0f, degrees});
}

// The running spin's own state (_paid, _settle, _targetAngle and the routine handles) is not
// visited.
void SpinWheel::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("prize", prize);
    v("animationCurves", animationCurves);
    v("spinning", spinning);
    v("anglePerItem", anglePerItem);
    v("randomTime", randomTime);
    v("itemNumber", itemNumber);
    v("_rewardSprites", _rewardSprites);
    v("_rewardTexts", _rewardTexts);
    v("_rewardIcons", _rewardIcons);
    v("rewardPanel", rewardPanel);
    v("rewardPanelsprite", rewardPanelsprite);
    v("rewardPaneltext", rewardPaneltext);
    v("rewardPanelIcon", rewardPanelIcon);
    v("_probabilityList", _probabilityList);
    v("_coinWarning", _coinWarning);
    v("_coinWarningText", _coinWarningText);
}
