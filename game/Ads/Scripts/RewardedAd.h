#pragma once

#include "engine/core/Fields.h"
#include "engine/packages/AdNetworkFullScreenAd.h"
#include "game/Ads/Scripts/AdCallbackGuard.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// The rewarded-ad controller: loads one rewarded ad at a time, walks down `rewardedIds` while loads
/// fail, shows the ad on request and runs the caller's reward when the network says it was earned.
/// A plain record owned by the AdManager and saved with it.
class RewardedAd {
  public:
    /// The reward of one showing, made anew for every ShowRewardedAd call.
    struct RewardClosure {
        std::function<void()> rewardAction;
        std::optional<std::string> rewardName; ///< absent suppresses the reward; "" does not
    };

    bool hasEnable = true;
    bool testAd = false;
    std::vector<std::string> rewardedIds;
    std::string _adUnitRewardId = engine::AdTestUnits::rewarded;
    std::shared_ptr<engine::AdNetworkFullScreenAd> rewardedAd;

    /// The test unit in test mode, else the first of rewardedIds (the test unit when it is empty).
    void SetRewardedID();
    /// Releases the ad held and loads a new one for _adUnitRewardId (nothing while hasEnable is off).
    void RequestRewardedAd();
    /// Moves to the next identifier of the list; false at its end or when the current one is not in it.
    bool CanRequestRewarded();
    /// Shows the loaded ad; `rewardAction` runs when the reward is earned, if it and `rewardName` are
    /// both present. With no ad ready nothing shows, nothing runs, and a new load starts.
    void ShowRewardedAd(std::function<void()> rewardAction, std::optional<std::string> rewardName);
    /// A loaded ad is held and the network says it can be shown.
    bool isRewardedAdAvaialble() const;
    /// Logs every event of a freshly loaded ad; closing or failing to open loads the next one.
    void RewardedEvents(const std::shared_ptr<engine::AdNetworkFullScreenAd>& ad);
    /// Writes "Adwick >> " + `log`.
    static void Logs(const std::string& log);

    void visitFields(engine::FieldVisitor& v);

  private:
    AdCallbackGuard _guard;
    int _idIndex = -1;   // where _adUnitRewardId sits in rewardedIds
    uint64_t _loads = 0; // only the latest load's result is kept
};
