/*
 * Keeps one rewarded ad loaded and ties each showing to the caller's reward. RequestRewardedAd
 * stores the ad through a callback that checks _loads, and RewardedEvents subscribes to it;
 * closing or failing to open requests the next. The reward runs from its own callback, separate
 * from the close event, so closing an ad does not by itself grant anything.
 */
#include "game/Ads/Scripts/RewardedAd.h"

#include "engine/packages/AdNetwork.h"
#include "game/Ads/Scripts/AdIdList.h"

void RewardedAd::SetRewardedID() {
    _adUnitRewardId = AdIdList::Choose(testAd, rewardedIds, engine::AdTestUnits::rewarded, _idIndex);
}

bool RewardedAd::CanRequestRewarded() {
    return AdIdList::Next(rewardedIds, _adUnitRewardId, _idIndex,
                          "Old rewarded with ID: ", "Assign rewarded with new ID: ");
}

void RewardedAd::RequestRewardedAd() {
    if (!hasEnable) return;
    // The held ad is released as the request starts, so none is available until the new load
    // succeeds.
    if (rewardedAd) {
        rewardedAd->destroy();
        rewardedAd.reset();
    }
    const uint64_t load = ++_loads;
    engine::AdNetwork::get().loadRewarded(
        _adUnitRewardId, engine::AdRequest{},
        _guard.wrap([this, load](std::shared_ptr<engine::AdNetworkFullScreenAd> ad,
                                 std::optional<engine::AdError> error) {
            if (load != _loads) { // a newer request replaced this one
                if (ad) ad->destroy();
                return;
            }
            if (!ad) {
                Logs("Rewarded ad failed to load an ad with error : " +
                     (error ? error->text() : std::string("no ad")));
                // After a failure on the last identifier the walk resets without loading; the next
                // ShowRewardedAd call starts over from the first.
                if (CanRequestRewarded() && !testAd) {
                    RequestRewardedAd();
                    return;
                }
                SetRewardedID();
                return;
            }
            Logs("Rewarded ad loaded with response : " + ad->responseInfo());
            rewardedAd = ad;
            RewardedEvents(ad);
        }));
}

void RewardedAd::ShowRewardedAd(std::function<void()> rewardAction, std::optional<std::string> rewardName) {
    // The closure is shared, so the reward callback keeps action and name alive after this method
    // returns. With no ad ready it is dropped at the end of the call.
    auto closure =
        std::make_shared<RewardClosure>(RewardClosure{std::move(rewardAction), std::move(rewardName)});
    if (isRewardedAdAvaialble()) {
        Logs("Showing rewarded ad");
        rewardedAd->show(_guard.wrap([closure](const engine::AdReward&) {
            // Calling an empty std::function would throw, so it is refused here. The name is
            // tested only for presence: "" passes, std::nullopt does not.
            if (!closure->rewardAction || !closure->rewardName) return;
            closure->rewardAction();
            Logs("User Rewarded");
        }));
        return;
    }
    Logs("rewarded ad is not ready yet.");
    SetRewardedID();
    RequestRewardedAd();
}

bool RewardedAd::isRewardedAdAvaialble() const {
    // canShowAd is asked only when an ad is held, so this is false before the first load and
    // during a reload.
    return rewardedAd && rewardedAd->canShowAd();
}

void RewardedAd::RewardedEvents(const std::shared_ptr<engine::AdNetworkFullScreenAd>& ad) {
    ad->onAdPaid.subscribe(_guard.wrap([](engine::AdValue paid) {
        Logs("Rewarded ad paid " + std::to_string(paid.value) + " " + paid.currencyCode + ".");
    }));
    ad->onAdImpressionRecorded.subscribe(_guard.wrap([] { Logs("Rewarded ad recorded an impression."); }));
    ad->onAdClicked.subscribe(_guard.wrap([] { Logs("Rewarded ad was clicked."); }));
    ad->onAdFullScreenContentOpened.subscribe(
        _guard.wrap([] { Logs("Rewarded ad full screen content opened."); }));
    ad->onAdFullScreenContentClosed.subscribe(_guard.wrap([this] {
        Logs("Rewarded ad full screen content closed.");
        // Resetting first means a fallback identifier serves for one ad only; the next load tries
        // the first of the list again.
        SetRewardedID();
        RequestRewardedAd();
    }));
    ad->onAdFullScreenContentFailed.subscribe(_guard.wrap([this](engine::AdError error) {
        Logs("Rewarded ad failed to open full screen content with error : " + error.text());
        SetRewardedID();
        RequestRewardedAd();
    }));
}

void RewardedAd::Logs(const std::string& log) {
    AdIdList::Log(log);
}

void RewardedAd::visitFields(engine::FieldVisitor& v) {
    v("hasEnable", hasEnable);
    v("testAd", testAd);
    v("rewardedIds", rewardedIds);
    v("_adUnitRewardId", _adUnitRewardId);
    // The network's ad object: read as whether one is held; writing it changes nothing.
    v.property<bool>(
        "rewardedAd", [this] { return rewardedAd != nullptr; }, [](bool) {});
    v("_idIndex", _idIndex);
    v("_loads", _loads);
}
