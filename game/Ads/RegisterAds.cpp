/*
 * Adds the ad, review and cross-promotion components to the registry under fixed names, each with
 * the methods that can be bound by name. The ad package's own components are registered before the
 * game's.
 */
#include "game/Ads/RegisterAds.h"

#include "engine/packages/RegisterPackagesAds.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/Ads/CrossPromo/BC_CustomAdManager.h"
#include "game/Ads/CrossPromo/BC_CustomIconAdManager.h"
#include "game/Ads/Scripts/AdManager.h"
#include "game/App Review/AppReview.h"

void registerAds(engine::ComponentRegistry& r) {
    // AdManager is the first component added below, so finding it means an earlier call has
    // already been here.
    if (r.find("AdManager")) return; // once per process
    engine::registerPackagesAdsComponents();
    r.add<AdManager>("AdManager")
        .method("ShowAppOpenAd", &AdManager::ShowAppOpenAd)
        .method("ShowBannerAd", &AdManager::ShowBannerAd)
        .method("HideBannerAd", &AdManager::HideBannerAd)
        .method("ShowMediumBannerAd", &AdManager::ShowMediumBannerAd)
        .method("HideMediumBannerAd", &AdManager::HideMediumBannerAd)
        .method("ShowInterstitialAd", &AdManager::ShowInterstitialAd)
        .method("IsRewardedAdAvailable", &AdManager::IsRewardedAdAvailable)
        .method("CanShowAds", &AdManager::CanShowAds)
        .method("Logs", &AdManager::Logs);
    r.add<AppReview>("AppReview")
        .method("DisplayAppReview", &AppReview::DisplayAppReview)
        .method("Log", &AppReview::Log);
    // The banner's own loop calls ChangeAd and LoadNextAd too. A bound call to ChangeAd also moves
    // `_i` on, so the loop then carries on from the entry after it.
    r.add<BC_CustomAdManager>("BC_CustomAdManager")
        .method("ChangeAd", &BC_CustomAdManager::ChangeAd)
        .method("LoadNextAd", &BC_CustomAdManager::LoadNextAd)
        .method("OpenAd", &BC_CustomAdManager::OpenAd);
    r.add<BC_CustomIconAdManager>("BC_CustomIconAdManager")
        .method("LoadAd", &BC_CustomIconAdManager::LoadAd)
        .method("OpenAd", &BC_CustomIconAdManager::OpenAd);
}
