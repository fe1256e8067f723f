/*
 * Decides from the saved day and claim time whether a daily reward is due, and shows either the
 * claim button or the countdown. Each fixed step redraws the tiles and then runs
 * isRewardAvailable, which recomputes availableReward from the store. Claim runs the same check
 * again, hands the amount to the reward chest and saves the new day and time. The chest adds the
 * coins later, at the end of its own count.
 */
#include "game/GameSCripts/Rewards/DailyRewardManager.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"
#include "game/GameSCripts/Rewards/DailyReward.h"
#include "game/GameSCripts/Rewards/RewardBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using engine::LocalDateTime;
using engine::Log;
using engine::PrefsStore;

namespace {
constexpr double kDay = 86400.0;
} // namespace

void DailyRewardManager::start() {
    PrefsStore& store = PrefsStore::instance();
    // -1 stands for no day claimed, so that adding one gives day index 0.
    if (!store.hasKey("lastReward")) {
        store.setInt("lastReward", -1);
        store.flush();
    }
    RefreshTiles();
    ShowButtons();
}

void DailyRewardManager::fixedUpdate() {
    // The tiles follow the value the previous step's check left, one step behind.
    RefreshTiles();
    ShowButtons();
}

void DailyRewardManager::RefreshTiles() {
    for (const auto& tile : _dailyRewards)
        if (DailyReward* t = tile.get()) t->UpdateInfo(availableReward);
}

void DailyRewardManager::ShowButtons() {
    // The check also sets availableReward and may rewrite the countdown, so its result is kept and
    // used for both objects.
    const bool available = isRewardAvailable();
    menu::SetActive(ClaimBtn, available);
    menu::SetActive(reaminigTime, !available);
}

std::string DailyRewardManager::CountdownText(double seconds) {
    // NaN is caught before the clamp, which would let it through to the integer casts below. For
    // 3725.9 seconds the parts are 1 hour, 2 minutes and 5 seconds, giving "01 H 02 m 05 s ".
    const double remaining = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, kDay);
    const int hours = static_cast<int>(remaining) / 3600;
    const int minutes = static_cast<int>((remaining - hours * 3600.0) / 60.0);
    const int secs = static_cast<int>(std::fmod(remaining - hours * 3600.0 - minutes * 60.0, 60.0));
    char text[64];
    std::snprintf(text, sizeof text, "%02d H %02d m %02d s ", hours, minutes, secs);
    return text;
}

bool DailyRewardManager::isRewardAvailable() {
    // Day index 0 is set first because the early returns below offer the first day.
    availableReward = 0;
    PrefsStore& store = PrefsStore::instance();
    if (!store.hasKey("lastRewardTime")) return true;
    const std::string saved = store.getString("lastRewardTime", "");
    const auto parsed = LocalDateTime::parse(saved);
    if (!parsed) {
        // As if never claimed: a broken stamp must not lock the reward for good.
        Log::warningOnce("DailyRewardManager.lastRewardTime",
                         "DailyRewardManager: \"lastRewardTime\" holds \"" + saved +
                             "\", not a date and time; treated as never claimed");
        return true;
    }
    lastRewardTime = *parsed;
    const double elapsed = LocalDateTime::secondsBetween(lastRewardTime, LocalDateTime::now());
    const double days = elapsed / 3600.0 / 24.0;
    lastReward = store.getInt("lastReward", 0);
    // The value stays in place during the wait, so the tiles already mark the coming day. After
    // index 6 it is 7, which shows tiles 0 to 6 as claimed.
    availableReward = lastReward + 1;
    // A claim 30 hours ago gives 1.25 days: after index 2 the next is 3, and after index 6 it
    // wraps to 0.
    if (days >= 1.0 && days < 2.0) {
        if (availableReward >= 7) availableReward = 0;
        return true;
    }
    // Two days or more break the run, so it starts over at index 0.
    if (days >= 2.0) {
        availableReward = 0;
        store.setInt("lastReward", -1);
        store.flush();
        return true;
    }
    // Less than a day, or a clock set back: the wait is what is left of the day from the claim.
    if (engine::Text* t = TimeRemainingText.get()) t->setText(CountdownText(kDay - std::abs(elapsed)));
    // A clock set back also ends here, since negative days fail both tests; two hours back shows
    // 22 hours to wait.
    return false;
}

void DailyRewardManager::Claim() {
    // The button stays up until the next step: a second press in between must not pay twice.
    if (!isRewardAvailable()) return;
    // The range test must come before the handle test, which indexes the list. These checks and
    // the chest check run before anything is saved, so a refused claim does not use up the day.
    if (availableReward < 0 || availableReward >= static_cast<int>(_dailyRewards.size()) ||
        !_dailyRewards[static_cast<size_t>(availableReward)]) {
        Log::error("DailyRewardManager: no tile for day index " + std::to_string(availableReward) +
                   "; nothing claimed");
        return;
    }
    RewardBox* chest = _Rewardbox.get();
    if (!chest) {
        Log::errorOnce("DailyRewardManager._Rewardbox", "DailyRewardManager: _Rewardbox is not set; nothing claimed");
        return;
    }
    menu::PlaySound("Purchased");
    // The chest reads its kind and amount only at the end of the frame, so both may be set after
    // it is shown, but without a delay.
    chest->gameObject().setActive(true);
    chest->mRewardType = RewardBox::RewardType::coins;
    chest->Cashtogive = _dailyRewards[static_cast<size_t>(availableReward)]->rewardCount;
    PrefsStore& store = PrefsStore::instance();
    store.setInt("lastReward", availableReward);
    // This stamp is what makes the next isRewardAvailable call refuse a second claim.
    store.setString("lastRewardTime", LocalDateTime::now().format());
    store.flush();
}

void DailyRewardManager::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("lastReward", lastReward);
    // The time is exposed as text; text that does not parse leaves the current time as it was.
    v.property<std::string>(
        "lastRewardTime", [this] { return lastRewardTime.format(); },
        [this](const std::string& text) {
            if (auto t = LocalDateTime::parse(text)) lastRewardTime = *t;
        });
    v("availableReward", availableReward);
    v("TimeRemainingText", TimeRemainingText);
    v("reaminigTime", reaminigTime);
    v("ClaimBtn", ClaimBtn);
    v("_dailyRewards", _dailyRewards);
    v("_Rewardbox", _Rewardbox);
}
