#pragma once

#include <functional>

class RewardAdPanels;

/// Shows a rewarded ad for a menu offer and tells the player how it went on the reward ad panels:
/// the reward notice when it is earned (after `grant` ran), the skipped notice when the ad is closed
/// before its end, the failed notice when no ad could be shown. The grant runs only when the ad
/// network reports the reward.
class RewardedOffer {
  public:
    static void Show(RewardAdPanels* notices, std::function<void()> grant);
};
