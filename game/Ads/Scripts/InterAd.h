#pragma once

#include "engine/core/Fields.h"
#include "engine/packages/AdNetworkFullScreenAd.h"
#include "game/Ads/Scripts/AdCallbackGuard.h"

#include <memory>
#include <string>
#include <vector>

/// The interstitial controller: loads one interstitial at a time, walks down `interIds` while loads
/// fail, shows it on request and loads the next after every showing. A plain record of the AdManager.
class InterAd {
  public:
    bool hasEnable = true;
    bool testAd = false;
    std::vector<std::string> interIds;
    std::string _adUnitInterId = engine::AdTestUnits::interstitial;
    std::shared_ptr<engine::AdNetworkFullScreenAd> interstitialAd;

    /// The test unit in test mode, else the first of interIds (the test unit when it is empty).
    void SetInterID();
    /// Releases the ad held and loads a new one for _adUnitInterId (nothing while hasEnable is off).
    void RequestInterstitialAd();
    /// Moves to the next identifier of the list; false at its end or when the current one is not in it.
    bool CanRequestInter();
    /// Shows the loaded ad, or (none ready) resets the identifier and loads one.
    void ShowInterstitialAd();
    /// A loaded ad is held and the network says it can be shown.
    bool IsInterstitialAvailable() const { return interstitialAd && interstitialAd->canShowAd(); }
    /// Logs every event of a freshly loaded ad; closing or failing to open loads the next one.
    void InterstitialEvents(const std::shared_ptr<engine::AdNetworkFullScreenAd>& ad);
    /// Releases the held ad, if any.
    void DestroyIntersitialAd();
    /// Writes "Adwick >> " + `log`.
    static void Logs(const std::string& log);

    void visitFields(engine::FieldVisitor& v);

  private:
    AdCallbackGuard _guard;
    int _idIndex = -1;
    uint64_t _loads = 0;
};
