#pragma once

#include "engine/core/Event.h"
#include "engine/packages/AdNetworkSettings.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class AdNetworkCore;

/// A loaded interstitial, rewarded or app-open ad of the local network. It shows once, over the
/// game window: an interstitial can be closed after a short wait, a rewarded ad counts down and pays
/// its reward at the end (closing it early pays nothing), an app-open ad can be closed at once.
/// Every event is delivered by the network on the main thread, after the call that caused it.
class AdNetworkFullScreenAd : public std::enable_shared_from_this<AdNetworkFullScreenAd> {
  public:
    /// Made by AdNetwork when a load fills.
    AdNetworkFullScreenAd(std::weak_ptr<AdNetworkCore> core, AdFormat format, std::string adUnitId,
                          HouseAd creative, AdUnitSettings unit, std::string responseId);
    ~AdNetworkFullScreenAd();
    AdNetworkFullScreenAd(const AdNetworkFullScreenAd&) = delete;
    AdNetworkFullScreenAd& operator=(const AdNetworkFullScreenAd&) = delete;

    AdFormat format() const { return format_; }
    const std::string& adUnitId() const { return adUnitId_; }
    const HouseAd& creative() const { return creative_; }
    /// "local-3 from HouseAds for local-test/rewarded: Tiny Havoc: Toy Box".
    std::string responseInfo() const;

    /// Loaded, not shown yet, not destroyed, its network still running, and not held back by the
    /// interstitial cap (interstitials and app-open ads, for a while after an interstitial).
    bool canShowAd() const;
    /// Puts the ad on screen; opened, impression and paid follow. One that cannot show, a second
    /// full-screen ad while one is on show, or one the cap holds back (code 8; it stays loaded) fails
    /// to open instead.
    void show();
    /// As show(); a rewarded ad calls `onUserEarnedReward` when its countdown ends.
    void show(std::function<void(const AdReward&)> onUserEarnedReward);
    /// Releases the ad: it leaves the screen if it was on show and delivers nothing more.
    void destroy();
    bool isDestroyed() const { return state_ == State::Destroyed; }

    // On show: what the view draws and what the player does.
    bool isOnShow() const { return state_ == State::OnShow; }
    /// Seconds of real time since the ad went on screen.
    double secondsOnShow() const { return onShowFor_; }
    /// Rewarded ads: whole-or-part seconds left until the reward (0 once earned); 0 for other formats.
    double countdownLeft() const;
    /// True once the close button shows: interstitials after their wait, the others at once.
    bool isClosable() const;
    bool rewardEarned() const { return rewardEarned_; }
    /// The player taps the creative.
    void click();
    /// The player closes the ad (a rewarded ad closed before its countdown ends pays nothing).
    void close();
    /// The player watches a rewarded ad to the end and closes it. False for other formats.
    bool earnRewardAndClose();
    /// The showing breaks: failed to open, with `error`.
    void failToOpen(AdError error);
    /// Advances the countdown; called by the network while the ad is on show.
    void tick(double seconds);

    Event<AdValue> onAdPaid;
    Event<> onAdImpressionRecorded;
    Event<> onAdClicked;
    Event<> onAdFullScreenContentOpened;
    Event<> onAdFullScreenContentClosed;
    Event<AdError> onAdFullScreenContentFailed;

  private:
    enum class State { Loaded, OnShow, Shown, Destroyed };
    // Queues `deliver` on the network; it is dropped if the ad is destroyed before it is due.
    void emit(std::function<void(AdNetworkFullScreenAd&)> deliver);
    void earnReward();
    void leaveScreen(State next);

    std::weak_ptr<AdNetworkCore> core_;
    AdFormat format_;
    std::string adUnitId_;
    HouseAd creative_;
    AdUnitSettings unit_;
    std::string responseId_;
    std::function<void(const AdReward&)> onReward_;
    State state_ = State::Loaded;
    double onShowFor_ = 0.0;
    bool rewardEarned_ = false;
};

} // namespace engine
