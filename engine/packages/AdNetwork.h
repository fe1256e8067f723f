#pragma once

#include "engine/core/WorldSystem.h"
#include "engine/packages/AdNetworkBanner.h"
#include "engine/packages/AdNetworkFullScreenAd.h"
#include "engine/packages/AdNetworkSettings.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AdNetworkCore;
class AdNetworkViews;
class World;

/// The local ad network: the advertising service the game talks to. It initialises with a status map
/// of mediation adapters, loads banner, medium-rectangle, interstitial, rewarded and app-open ads for
/// unit identifiers and shows them over the game, serving the game's own house ads. How each unit
/// fills, how long a load takes and how it fails come from assets/ads/network.json (see
/// AdNetworkSettings). One network per World (World::system<AdNetwork>()).
///
/// Every callback and event is delivered on the main thread at step 5 of a later frame, never inside
/// the call that caused it; waits run on real time, so a paused game still loads and counts down.
class AdNetwork : public WorldSystem {
  public:
    using FullScreenLoadCallback =
        std::function<void(std::shared_ptr<AdNetworkFullScreenAd> ad, std::optional<AdError> error)>;
    /// How a test run or the player answers the full-screen ad on show.
    enum class Answer { Reward, Close, Fail };

    explicit AdNetwork(World& world);
    ~AdNetwork() override;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    /// The network of the current World (made on first use).
    static AdNetwork& get();

    /// The local network always delivers on the main thread; the flag is kept for the game's asking.
    void setRaiseAdEventsOnMainThread(bool onMainThread) { raiseOnMainThread_ = onMainThread; }
    bool raisesAdEventsOnMainThread() const { return raiseOnMainThread_; }
    /// Starts the network; `onComplete` receives the adapters' status map after the settings'
    /// initialisation latency (0.4 s by default). A second call completes again.
    void initialize(std::function<void(const InitializationStatus&)> onComplete);
    bool isInitialized() const { return initialized_; }

    /// Loads one ad of a full-screen format for `adUnitId`; exactly one of `ad` and `error` is set.
    void loadInterstitial(const std::string& adUnitId, const AdRequest& request,
                          FullScreenLoadCallback onLoaded);
    void loadRewarded(const std::string& adUnitId, const AdRequest& request, FullScreenLoadCallback onLoaded);
    void loadAppOpen(const std::string& adUnitId, const AdRequest& request, FullScreenLoadCallback onLoaded);
    /// A new banner view (visible, empty until loadAd fills it).
    std::shared_ptr<AdNetworkBanner> createBanner(const std::string& adUnitId, AdSize size,
                                                  AdPosition position);

    /// The full-screen ad on show, or nullptr.
    std::shared_ptr<AdNetworkFullScreenAd> fullScreenOnShow() const;
    /// Every live banner view (visible or hidden), in creation order.
    std::vector<std::shared_ptr<AdNetworkBanner>> banners() const;
    /// Answers the full-screen ad on show: the reward (rewarded ads only) then closed, closed (at
    /// once, whether or not the close button shows yet), or failed to open. Returns an empty string,
    /// or why it could not.
    std::string answer(Answer answer);

    /// Callbacks queued and not yet delivered.
    size_t pendingCallbacks() const;
    /// Seconds of real time this network has run.
    double now() const;
    const AdNetworkSettings& settings() const;
    /// Replaces the settings (tests; the next loads use them).
    void setSettings(AdNetworkSettings settings);

    /// Forces every load to fill or fail, the test units included (--ads-fill 0|1); nullopt: as set.
    static void setFillOverride(std::optional<bool> fill);
    static std::optional<bool> fillOverride();
    /// Settings every new network uses instead of its file (tests); nullopt: read the file.
    static void setSettingsOverride(std::optional<AdNetworkSettings> settings);
    /// The settings file under the assets folder ("ads/network.json").
    static void setSettingsFile(std::string relativePath);

    /// Delivers what is due and brings the views up to date (step 5, on real time).
    void afterRoutines(float dt) override;

  private:
    void loadFullScreen(AdFormat format, const std::string& adUnitId, FullScreenLoadCallback onLoaded);
    static AdNetworkSettings loadSettings();

    World& world_;
    std::shared_ptr<AdNetworkCore> core_;
    std::unique_ptr<AdNetworkViews> views_;
    bool initialized_ = false;
    bool raiseOnMainThread_ = true;
};

} // namespace engine
