#include "game/GameSCripts/Rewards/RewardedOffer.h"

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/packages/AdNetwork.h"
#include "game/Ads/Scripts/AdManager.h"
#include "game/GameSCripts/Rewards/RewardAdPanels.h"

#include <memory>
#include <string>

void RewardedOffer::Show(RewardAdPanels* notices, std::function<void()> grant) {
    engine::Handle<RewardAdPanels> panels(notices);
    AdManager* ads = AdManager::Instance.get();
    if (!ads) {
        if (RewardAdPanels* p = panels.get()) p->NoAdAvailable();
        return;
    }
    // One full-screen ad at a time: another one on show would refuse this one.
    const bool ready =
        ads->CanShowAds() && ads->IsRewardedAdAvailable() && !engine::AdNetwork::get().fullScreenOnShow();
    auto earned = std::make_shared<bool>(false);
    ads->ShowRewardedAd(
        [grant = std::move(grant), earned, panels] {
            *earned = true;
            if (grant) grant();
            if (RewardAdPanels* p = panels.get()) p->RewardSuccess();
        },
        std::string());
    // Not ready: the ad manager only asked for a new ad.
    std::shared_ptr<engine::AdNetworkFullScreenAd> ad = ready ? engine::AdNetwork::get().fullScreenOnShow() : nullptr;
    if (!ad) {
        if (RewardAdPanels* p = panels.get()) p->NoAdAvailable();
        return;
    }
    // The reward, when earned, is delivered before the close.
    ad->onAdFullScreenContentClosed.subscribe([earned, panels] {
        if (RewardAdPanels* p = panels.get(); p && !*earned) p->SkippedAd();
    });
    ad->onAdFullScreenContentFailed.subscribe([panels](engine::AdError) {
        if (RewardAdPanels* p = panels.get()) p->NoAdAvailable();
    });
}
