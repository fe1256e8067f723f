#pragma once

#include "engine/packages/AdNetworkTypes.h"
#include "game/Ads/Scripts/AppOpenAd.h"
#include "game/Ads/Scripts/BannerAd.h"
#include "game/Ads/Scripts/InterAd.h"
#include "game/Ads/Scripts/MediumBannerAd.h"
#include "game/Ads/Scripts/RewardedAd.h"
#include "game/Shared/Singletonee.h"

#include <functional>
#include <optional>
#include <string>

/// The one place the game shows ads through. Lives for the whole run (the first one stays, later
/// copies remove themselves); reach it as `AdManager::Instance->…`. It starts the ad network when it
/// starts and hands each format to its controller. Until the network reports it is initialised the
/// full-screen show calls (and ShowRewardedAd's reward) do nothing; a banner asked for meanwhile shows
/// once it is (the main menu asks as it opens, which may be before); the hide calls always work.
class AdManager : public Singletonee<AdManager> {
  public:
    /// Test mode: every format loads the network's test units instead of the game's identifiers.
    bool showTestAd = false;

    void ShowAppOpenAd();
    void ShowBannerAd();
    void HideBannerAd();
    void ShowMediumBannerAd();
    void HideMediumBannerAd();
    void ShowInterstitialAd();
    /// Shows a rewarded ad; `action` runs on the main thread when the reward is earned, provided
    /// `rvName` is present ("" counts; every caller passes ""). With no ad ready nothing shows, the
    /// action never runs and a new ad loads.
    void ShowRewardedAd(std::function<void()> action, std::optional<std::string> rvName);
    /// The rewarded controller holds a loaded ad that can be shown.
    bool IsRewardedAdAvailable();
    /// True once the network has finished initialising.
    bool CanShowAds();
    /// Writes "Kit >> " + `log` to the debug log.
    void Logs(const std::string& log);

    void start() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    void SetAdIDs();
    void OnInitialized(const engine::InitializationStatus& status);

    bool isInitialized = false;
    bool _bannerWanted = false;       ///< ShowBannerAd before initialisation, not hidden since
    bool _mediumBannerWanted = false; ///< the same for the medium banner
    AppOpenAd _AppOpenAd;
    BannerAd _BannerAd;
    MediumBannerAd _MediumBannerAd;
    InterAd _InterAd;
    RewardedAd _RewardedAd;
};
