#pragma once

#include "engine/core/Fields.h"
#include "engine/packages/AdNetworkFullScreenAd.h"
#include "engine/platform/LocalDateTime.h"
#include "game/Ads/Scripts/AdCallbackGuard.h"

#include <memory>
#include <string>
#include <vector>

/// The app-open controller: loads one app-open ad at a time (usable for 4 hours after it loaded),
/// walks down `appOpenIds` while loads fail, and with `showAppOpenOnLoad` shows the first ad of the
/// run by itself. A plain record of the AdManager.
class AppOpenAd {
  public:
    static constexpr double kLifetimeSeconds = 4.0 * 3600.0; ///< a loaded ad older than this is not shown

    bool hasEnable = true;
    bool testAd = false;
    std::vector<std::string> appOpenIds;
    std::string _adUnitAppOpenId = engine::AdTestUnits::appOpen;
    std::shared_ptr<engine::AdNetworkFullScreenAd> appOpenAd;
    engine::LocalDateTime expireTime;
    bool showAppOpenOnLoad = false;
    bool hasShownOnLoad = false;

    /// The test unit in test mode, else the first of appOpenIds (the test unit when it is empty).
    void SetAppOpenID();
    /// Releases the ad held and loads a new one for _adUnitAppOpenId (nothing while hasEnable is off).
    void RequestAppOpenAd();
    /// Moves to the next identifier of the list; false at its end or when the current one is not in it.
    bool CanRequestAppOpen();
    /// Shows the ad when IsAppOpenAvailable, else resets the identifier and loads one.
    void ShowAppOpenAd();
    /// An ad is held, the network says it can be shown, and the local time is before expireTime.
    bool IsAppOpenAvailable() const;
    /// Logs every event of a freshly loaded ad; closing or failing to open loads the next one.
    void AppOpenEvents(const std::shared_ptr<engine::AdNetworkFullScreenAd>& ad);
    /// Releases the held ad, if any.
    void DestroyAppOpenAd();
    /// Writes "Adwick >> " + `log`.
    static void Log(const std::string& log);

    void visitFields(engine::FieldVisitor& v);

  private:
    AdCallbackGuard _guard;
    int _idIndex = -1;
    uint64_t _loads = 0;
};
