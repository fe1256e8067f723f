#pragma once

#include "engine/core/Fields.h"
#include "engine/packages/AdNetworkBanner.h"
#include "game/Ads/Scripts/AdCallbackGuard.h"

#include <memory>
#include <string>
#include <vector>

/// What the standard and the medium-rectangle banner controllers share: one banner view at a time
/// for the current identifier, walking down `bannerIds` while loads fail. The two differ only in
/// the view's size and the names of their operations.
class BannerController {
  public:
    bool hasEnable = true;
    bool testAd = false;
    std::vector<std::string> bannerIds;
    std::string _adUnitBannerId = engine::AdTestUnits::banner;
    std::shared_ptr<engine::AdNetworkBanner> bannerView;
    bool showOnLoad = false;
    engine::AdPosition bannerAdPosition = engine::AdPosition::Bottom;

    /// Moves to the next identifier of the list; false at its end or when the current one is not in it.
    bool CanRequestBanner();
    /// Logs every event of the current view; a failed load moves on down the list or resets.
    void BannerEvents();
    /// Writes "Adwick >> " + `log`.
    static void Logs(const std::string& log);

    void visitFields(engine::FieldVisitor& v);

  protected:
    explicit BannerController(engine::AdSize size) : _size(size) {}
    BannerController(const BannerController&) = default;
    BannerController& operator=(const BannerController&) = default;
    ~BannerController() = default;

    void SetID();
    void Request();
    void Show();
    void Hide();
    void Destroy();

  private:
    AdCallbackGuard _guard;
    engine::AdSize _size;
    int _idIndex = -1;
};
