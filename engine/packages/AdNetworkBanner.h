#pragma once

#include "engine/core/Event.h"
#include "engine/packages/AdNetworkSettings.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AdNetworkCore;

/// A banner view of the local network: a strip of `size` at `position` over the game. It is visible
/// from creation until hidden; a view without a loaded ad draws nothing. Every event is delivered by
/// the network on the main thread, after the call that caused it.
class AdNetworkBanner : public std::enable_shared_from_this<AdNetworkBanner> {
  public:
    /// Made by AdNetwork::createBanner.
    AdNetworkBanner(std::weak_ptr<AdNetworkCore> core, std::string adUnitId, AdSize size,
                    AdPosition position);
    AdNetworkBanner(const AdNetworkBanner&) = delete;
    AdNetworkBanner& operator=(const AdNetworkBanner&) = delete;

    const std::string& adUnitId() const { return adUnitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

    /// Loads an ad into the view (replacing one it holds); loaded or failed follows after the
    /// unit's latency. A load still under way is dropped.
    void loadAd(const AdRequest& request);
    void show();
    void hide();
    /// Releases the view: it leaves the screen and delivers nothing more.
    void destroy();

    bool isVisible() const { return visible_ && !destroyed_; }
    bool isLoaded() const { return loaded_; }
    bool isDestroyed() const { return destroyed_; }
    /// The house ad on show; meaningful only while isLoaded().
    const HouseAd& creative() const { return creative_; }
    std::string responseInfo() const;
    /// The player taps the banner: clicked, then the house ad's page opens over the game and closes.
    void click();

    Event<> onBannerAdLoaded;
    Event<AdError> onBannerAdLoadFailed;
    Event<AdValue> onAdPaid;
    Event<> onAdImpressionRecorded;
    Event<> onAdClicked;
    Event<> onAdFullScreenContentOpened;
    Event<> onAdFullScreenContentClosed;

  private:
    void emit(std::function<void(AdNetworkBanner&)> deliver);
    void recordImpression();

    std::weak_ptr<AdNetworkCore> core_;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    HouseAd creative_;
    AdUnitSettings unit_;
    std::string responseId_;
    uint64_t loads_ = 0; // a result of an older load is dropped
    bool visible_ = true;
    bool loaded_ = false;
    bool impressionRecorded_ = false;
    bool destroyed_ = false;
};

} // namespace engine
