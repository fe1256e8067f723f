/*
 * Moves one loaded ad through its single showing and reports each step as an event. State changes
 * take effect inside the call, while the matching events go through emit() into the core's queue
 * and reach listeners on a later advance. show() claims the core's one on-show slot, the core then
 * drives tick() to run the countdown, and close(), failToOpen() or destroy() gives the slot back
 * through leaveScreen(). The ad holds the core weakly, so each method that needs it locks it
 * first.
 */
#include "engine/packages/AdNetworkFullScreenAd.h"

#include "engine/packages/AdNetworkCore.h"

#include <algorithm>
#include <cmath>

namespace engine {

AdNetworkFullScreenAd::AdNetworkFullScreenAd(std::weak_ptr<AdNetworkCore> core, AdFormat format,
                                             std::string adUnitId, HouseAd creative, AdUnitSettings unit,
                                             std::string responseId)
    : core_(std::move(core)), format_(format), adUnitId_(std::move(adUnitId)), creative_(std::move(creative)),
      unit_(std::move(unit)), responseId_(std::move(responseId)) {}

AdNetworkFullScreenAd::~AdNetworkFullScreenAd() = default;

std::string AdNetworkFullScreenAd::responseInfo() const {
    return responseId_ + " from HouseAds for " + adUnitId_ + ": " + creative_.name;
}

bool AdNetworkFullScreenAd::canShowAd() const {
    auto core = core_.lock();
    return state_ == State::Loaded && core && core->cappedFor(format_) <= 0.0;
}

void AdNetworkFullScreenAd::show() {
    show(nullptr);
}

// The checks run from final to temporary: a spent ad, a busy screen, the cap, then the unit's
// configured open error. Only the last of these refusals uses the ad up; after a busy screen or a
// cap it is still Loaded and can be tried again.
void AdNetworkFullScreenAd::show(std::function<void(const AdReward&)> onUserEarnedReward) {
    auto core = core_.lock();
    if (!core || state_ == State::Destroyed) return; // a released ad delivers nothing
    if (state_ != State::Loaded) {
        emit([](AdNetworkFullScreenAd& ad) {
            ad.onAdFullScreenContentFailed.raise({4, "The ad has already been shown."});
        });
        return;
    }
    if (auto other = core->onShow(); other && other.get() != this) {
        emit([](AdNetworkFullScreenAd& ad) {
            ad.onAdFullScreenContentFailed.raise({5, "Another full-screen ad is on show."});
        });
        return;
    }
    // The wait is rounded up so the message never promises too early a retry: 12.3 seconds left
    // reads as 13 s.
    if (const double wait = core->cappedFor(format_); wait > 0.0) {
        // Refused as a network refuses a capped show: the ad stays loaded for a later try.
        AdError capped{8, "Frequency capped: try again in " + std::to_string(static_cast<int>(std::ceil(wait))) +
                              " s."};
        emit([e = std::move(capped)](AdNetworkFullScreenAd& ad) { ad.onAdFullScreenContentFailed.raise(e); });
        return;
    }
    // This simulated failure spends the ad but neither takes the on-show slot nor starts the
    // interstitial cap.
    if (unit_.openError) {
        state_ = State::Shown;
        emit([e = *unit_.openError](AdNetworkFullScreenAd& ad) { ad.onAdFullScreenContentFailed.raise(e); });
        return;
    }
    onReward_ = std::move(onUserEarnedReward);
    state_ = State::OnShow;
    onShowFor_ = 0.0;
    core->setOnShow(weak_from_this());
    core->noteOnScreen(format_);
    // All three are posted at the same clock time, so they arrive in the order written here.
    emit([](AdNetworkFullScreenAd& ad) { ad.onAdFullScreenContentOpened.raise(); });
    emit([](AdNetworkFullScreenAd& ad) { ad.onAdImpressionRecorded.raise(); });
    emit([paid = unit_.paid](AdNetworkFullScreenAd& ad) { ad.onAdPaid.raise(paid); });
}

void AdNetworkFullScreenAd::destroy() {
    if (state_ == State::OnShow) leaveScreen(State::Destroyed);
    state_ = State::Destroyed;
    // Dropping the callback also frees whatever it captured, which could include a pointer to this
    // very ad.
    onReward_ = nullptr;
}

double AdNetworkFullScreenAd::countdownLeft() const {
    if (format_ != AdFormat::Rewarded || rewardEarned_) return 0.0;
    auto core = core_.lock();
    const double countdown = core ? core->settings().rewardedCountdown : 0.0;
    // A countdown of 5 seconds with 3.5 on show leaves 1.5; past the end it stays at 0.
    return std::max(0.0, countdown - onShowFor_);
}

bool AdNetworkFullScreenAd::isClosable() const {
    if (format_ != AdFormat::Interstitial) return true;
    auto core = core_.lock();
    // Without a network there is no wait to read, so the ad counts as closable rather than stuck.
    return !core || onShowFor_ >= core->settings().interstitialCloseAfter;
}

void AdNetworkFullScreenAd::click() {
    if (state_ != State::OnShow) return;
    emit([](AdNetworkFullScreenAd& ad) { ad.onAdClicked.raise(); });
}

void AdNetworkFullScreenAd::close() {
    if (state_ != State::OnShow) return;
    leaveScreen(State::Shown);
    emit([](AdNetworkFullScreenAd& ad) { ad.onAdFullScreenContentClosed.raise(); });
}

bool AdNetworkFullScreenAd::earnRewardAndClose() {
    if (format_ != AdFormat::Rewarded || state_ != State::OnShow) return false;
    // The reward is queued before the close, so the game hears of the reward first.
    earnReward();
    close();
    return true;
}

void AdNetworkFullScreenAd::failToOpen(AdError error) {
    if (state_ != State::OnShow) return;
    leaveScreen(State::Shown);
    emit([e = std::move(error)](AdNetworkFullScreenAd& ad) { ad.onAdFullScreenContentFailed.raise(e); });
}

void AdNetworkFullScreenAd::tick(double seconds) {
    if (state_ != State::OnShow) return;
    onShowFor_ += std::max(0.0, seconds);
    if (format_ == AdFormat::Rewarded && !rewardEarned_ && countdownLeft() <= 0.0) earnReward();
}

void AdNetworkFullScreenAd::earnReward() {
    if (rewardEarned_) return;
    // Set before the event is delivered, so a tick or a second call in between cannot queue
    // another reward.
    rewardEarned_ = true;
    auto core = core_.lock();
    const AdReward reward = core ? core->settings().reward : AdReward{};
    emit([reward](AdNetworkFullScreenAd& ad) {
        // A copy: the reward may release the ad, and with it the callback.
        if (auto pay = ad.onReward_) pay(reward);
    });
}

void AdNetworkFullScreenAd::leaveScreen(State next) {
    state_ = next;
    // The slot is cleared only if it still names this ad, so another ad's showing is left alone.
    if (auto core = core_.lock(); core && core->onShow().get() == this) core->setOnShow({});
}

void AdNetworkFullScreenAd::emit(std::function<void(AdNetworkFullScreenAd&)> deliver) {
    auto core = core_.lock();
    if (!core) return;
    // The queued callback holds the ad weakly and so does not keep it alive. Destruction is
    // checked at delivery, which also silences events queued before destroy().
    core->post(0.0, [weak = weak_from_this(), deliver = std::move(deliver)] {
        auto ad = weak.lock();
        if (ad && !ad->isDestroyed()) deliver(*ad);
    });
}

} // namespace engine
