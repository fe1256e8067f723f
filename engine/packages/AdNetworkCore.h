#pragma once

#include "engine/packages/AdNetworkSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AdNetworkBanner;
class AdNetworkFullScreenAd;

/// What the local network's ads share: its real-time clock, the queue of callbacks waiting to be
/// delivered, the settings, and what is on screen. Ads hold it weakly, so an ad that outlives its
/// network does nothing. Callbacks are only ever run from advance(), never inside the call that
/// posted them.
class AdNetworkCore {
  public:
    explicit AdNetworkCore(AdNetworkSettings settings) : settings_(std::move(settings)) {}

    /// Seconds of real time the network has run.
    double now() const { return now_; }
    /// Queues `callback` for the first advance() at least `delaySeconds` later (0: the next one).
    void post(double delaySeconds, std::function<void()> callback);
    /// Moves the clock on by `seconds`, ticks the full-screen ad on show, then runs every due
    /// callback that was queued before this call began, oldest first.
    void advance(double seconds);
    size_t pendingCount() const { return pending_.size(); }
    /// Drops every queued callback (the network is going).
    void clearPending() { pending_.clear(); }

    const AdNetworkSettings& settings() const { return settings_; }
    void setSettings(AdNetworkSettings settings) { settings_ = std::move(settings); }
    /// Whether a load of `unitId` fills: the forced fill of a test run, else the unit's settings
    /// (the test units always fill).
    bool fills(const std::string& unitId) const;
    /// The creative for the next ad of a unit: its pinned house ad, else the next in turn.
    HouseAd nextHouseAd(const AdUnitSettings& unit);
    /// "local-17": a fresh response identifier.
    std::string nextResponseId() { return "local-" + std::to_string(++responses_); }

    /// Seconds left before an ad of `format` may show under the interstitial cap: interstitials and
    /// app-open ads wait `interstitialMinInterval` after the last interstitial went on screen; 0 when
    /// nothing holds it back (every other format, or no cap).
    double cappedFor(AdFormat format) const;
    /// Starts the cap when an interstitial goes on screen.
    void noteOnScreen(AdFormat format);

    /// The full-screen ad on show, or nullptr.
    std::shared_ptr<AdNetworkFullScreenAd> onShow() const { return onShow_.lock(); }
    void setOnShow(std::weak_ptr<AdNetworkFullScreenAd> ad) { onShow_ = std::move(ad); }
    void addBanner(std::weak_ptr<AdNetworkBanner> banner);
    /// Every banner view still alive and not destroyed, in creation order.
    std::vector<std::shared_ptr<AdNetworkBanner>> banners() const;

    /// Forces every load to fill (true) or fail (false), test units included; nullopt: as the
    /// settings say. Process-wide: set by --ads-fill and by tests.
    static std::optional<bool>& fillOverride();

  private:
    struct Pending {
        double due;
        uint64_t order;
        std::function<void()> callback;
    };
    AdNetworkSettings settings_;
    std::vector<Pending> pending_;
    std::weak_ptr<AdNetworkFullScreenAd> onShow_;
    std::vector<std::weak_ptr<AdNetworkBanner>> banners_;
    double now_ = 0.0;
    std::optional<double> lastInterstitialAt_; ///< network seconds
    uint64_t lastOrder_ = 0;
    uint64_t responses_ = 0;
    size_t houseAdTurn_ = 0;
};

} // namespace engine
