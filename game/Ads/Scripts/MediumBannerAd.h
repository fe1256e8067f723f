#pragma once

#include "game/Ads/Scripts/BannerController.h"

/// The medium-rectangle banner controller (300 by 250 at bannerAdPosition); its messages are the
/// standard banner's. A plain record of the AdManager.
class MediumBannerAd : public BannerController {
  public:
    MediumBannerAd() : BannerController(engine::AdSize::mediumRectangle()) {}

    /// The test unit in test mode, else the first of bannerIds (the test unit when it is empty).
    void SetMediumBannerID();
    /// Replaces the view with a new one for _adUnitBannerId and loads it; hidden at once unless
    /// showOnLoad (nothing while hasEnable is off).
    void RequestMediumBannerAd();
    /// Shows the view, loaded or not; with no view, resets the identifier and loads one.
    void ShowMediumBannerAd();
    /// Hides the view if there is one.
    void HideMediumBannerAd();
    /// Releases the view, if any.
    void DestroyMediumBannerAd();
};
