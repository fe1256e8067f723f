#pragma once

#include "game/Ads/Scripts/BannerController.h"

/// The standard banner controller (320 by 50 at bannerAdPosition). A plain record of the AdManager.
class BannerAd : public BannerController {
  public:
    BannerAd() : BannerController(engine::AdSize::banner()) {}

    /// The test unit in test mode, else the first of bannerIds (the test unit when it is empty).
    void SetBannerID();
    /// Replaces the view with a new one for _adUnitBannerId and loads it; hidden at once unless
    /// showOnLoad (nothing while hasEnable is off).
    void RequestBannerAd();
    /// Shows the view, loaded or not; with no view, resets the identifier and loads one.
    void ShowBannerAd();
    /// Hides the view if there is one.
    void HideBannerAd();
    /// Releases the view, if any.
    void DestroyBannerAd();
};
