#pragma once

#include "engine/core/Handle.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AdNetwork;
class AdNetworkBanner;
class AdNetworkFullScreenAd;
class GameObject;
class Transform;
class World;

/// Draws the network's banners and its full-screen ad over the game as UI objects on a top-most
/// canvas ("AdNetworkCanvas", made on first need, surviving scene loads). Canvas units are a phone's
/// density-independent pixels: 640 by 360 scaled to the window. The full-screen view covers the game
/// and takes every click; its close button is "AdCloseButton", the creative "AdCreative", the
/// rewarded countdown "AdCountdown"; banners are "AdBanner" (320 by 50) and "AdMediumRectangle"
/// (300 by 250).
class AdNetworkViews {
  public:
    static constexpr int kSortingOrder = 32000; ///< above every game canvas

    explicit AdNetworkViews(World& world);
    ~AdNetworkViews();
    AdNetworkViews(const AdNetworkViews&) = delete;
    AdNetworkViews& operator=(const AdNetworkViews&) = delete;

    /// Brings the views in line with what the network has on screen; called once a frame.
    void sync(AdNetwork& network);

  private:
    struct BannerView {
        std::weak_ptr<AdNetworkBanner> banner;
        Handle<GameObject> object;
        std::string shownName;
    };
    GameObject* ensureCanvas();
    GameObject* makeBannerView(const std::shared_ptr<AdNetworkBanner>& banner);
    GameObject* ensureFullScreenView();
    void syncFullScreen(const std::shared_ptr<AdNetworkFullScreenAd>& ad);

    World& world_;
    Handle<GameObject> canvas_;
    std::vector<BannerView> banners_;
    Handle<GameObject> fullScreen_;
    // The ad the full-screen view's buttons answer; shared with their listeners.
    std::shared_ptr<std::weak_ptr<AdNetworkFullScreenAd>> shownAd_;
    std::string shownName_;
};

} // namespace engine
