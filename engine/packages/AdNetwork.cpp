/*
 * Turns the game's ad requests into delayed callbacks on a shared AdNetworkCore. A load settles
 * fill and error when called, queues a closure for the unit's latency, and builds the ad when
 * afterRoutines() runs that closure. The network owns the core, while ads, banners and queued
 * closures hold it weakly, so they go quiet once it is destroyed. Settings are read in the
 * constructor, so the static settings setters must run before a network is made to affect it.
 */
#include "engine/packages/AdNetwork.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/packages/AdNetworkCore.h"
#include "engine/packages/AdNetworkViews.h"
#include "engine/scene/SceneFile.h"

namespace engine {
namespace {

std::optional<AdNetworkSettings>& settingsOverride() {
    static std::optional<AdNetworkSettings> value;
    return value;
}

std::string& settingsFile() {
    static std::string value = "ads/network.json";
    return value;
}

} // namespace

AdNetwork::AdNetwork(World& world)
    : world_(world), core_(std::make_shared<AdNetworkCore>(loadSettings())),
      views_(std::make_unique<AdNetworkViews>(world)) {}

AdNetwork::~AdNetwork() {
    // Ads the game still holds see the network gone and do nothing from here on.
    core_->clearPending();
}

AdNetwork& AdNetwork::get() {
    return World::current().system<AdNetwork>();
}

// The override wins over the file. A path outside the assets folder or a missing file yields the
// built-in settings, while errors found in an existing file are logged and the settings readFile
// returned are still used.
AdNetworkSettings AdNetwork::loadSettings() {
    if (settingsOverride()) return *settingsOverride();
    const auto file = Assets::resolve(settingsFile());
    if (!file) {
        Log::error("Ad network: the settings path \"" + settingsFile() +
                   "\" leaves the assets folder; using the built-in settings");
        return AdNetworkSettings::builtIn();
    }
    // With an error_code the check returns false instead of throwing, so a path that cannot be
    // examined takes the missing-file branch.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec)) {
        Log::warning("Ad network: no settings file " + settingsFile() + "; using the built-in settings");
        return AdNetworkSettings::builtIn();
    }
    std::vector<std::string> errors;
    AdNetworkSettings settings = AdNetworkSettings::readFile(*file, errors);
    for (const auto& e : errors)
        Log::error("Ad network: " + e);
    return settings;
}

void AdNetwork::initialize(std::function<void(const InitializationStatus&)> onComplete) {
    // initialized_ turns true at delivery, not here, and does so even when onComplete is empty.
    core_->post(core_->settings().initializationLatency,
                [this, weak = std::weak_ptr<AdNetworkCore>(core_), onComplete = std::move(onComplete)] {
                    if (weak.expired()) return;
                    initialized_ = true;
                    if (onComplete) onComplete(core_->settings().adapters);
                });
}

void AdNetwork::loadInterstitial(const std::string& adUnitId, const AdRequest&,
                                 FullScreenLoadCallback onLoaded) {
    loadFullScreen(AdFormat::Interstitial, adUnitId, std::move(onLoaded));
}
void AdNetwork::loadRewarded(const std::string& adUnitId, const AdRequest&, FullScreenLoadCallback onLoaded) {
    loadFullScreen(AdFormat::Rewarded, adUnitId, std::move(onLoaded));
}
void AdNetwork::loadAppOpen(const std::string& adUnitId, const AdRequest&, FullScreenLoadCallback onLoaded) {
    loadFullScreen(AdFormat::AppOpen, adUnitId, std::move(onLoaded));
}

void AdNetwork::loadFullScreen(AdFormat format, const std::string& adUnitId,
                               FullScreenLoadCallback onLoaded) {
    const AdUnitSettings& unit = core_->settings().unit(adUnitId);
    // Settled now, so a later setFillOverride() or setSettings() does not change the outcome of a
    // load under way.
    const bool fills = core_->fills(adUnitId);
    AdError error = adUnitId.empty() ? AdError{1, "Invalid ad unit identifier."} : unit.error;
    // unit is a reference into the settings; capturing it by value copies the entry, so replacing
    // the settings before delivery leaves nothing dangling.
    core_->post(unit.latency, [weak = std::weak_ptr<AdNetworkCore>(core_), format, adUnitId, unit, fills,
                               error, onLoaded = std::move(onLoaded)] {
        auto core = weak.lock();
        if (!core || !onLoaded) return;
        if (!fills) {
            onLoaded(nullptr, error);
            return;
        }
        // The house ad and response number are drawn at delivery, so turns follow the order loads
        // finish: of two requests made together with latencies of 2 s and 1 s, the second draws
        // first.
        auto ad = std::make_shared<AdNetworkFullScreenAd>(weak, format, adUnitId, core->nextHouseAd(unit),
                                                          unit, core->nextResponseId());
        onLoaded(std::move(ad), std::nullopt);
    });
}

std::shared_ptr<AdNetworkBanner> AdNetwork::createBanner(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) {
    auto banner = std::make_shared<AdNetworkBanner>(core_, adUnitId, size, position);
    // The core keeps a weak pointer, so the caller's pointer is what keeps the banner alive.
    core_->addBanner(banner);
    return banner;
}

std::shared_ptr<AdNetworkFullScreenAd> AdNetwork::fullScreenOnShow() const {
    return core_->onShow();
}

std::vector<std::shared_ptr<AdNetworkBanner>> AdNetwork::banners() const {
    return core_->banners();
}

std::string AdNetwork::answer(Answer answer) {
    auto ad = core_->onShow();
    if (!ad) return "no full-screen ad is on show";
    switch (answer) {
    case Answer::Reward:
        // An ad in the on-show slot is in its OnShow state, so false here means the wrong format.
        if (!ad->earnRewardAndClose())
            return std::string("the ad on show is an ") + adFormatName(ad->format()) +
                   " ad, not a rewarded one";
        return {};
    case Answer::Close:
        ad->close();
        return {};
    case Answer::Fail:
        ad->failToOpen({6, "The ad could not be displayed."});
        return {};
    }
    return {};
}

size_t AdNetwork::pendingCallbacks() const {
    return core_->pendingCount();
}
double AdNetwork::now() const {
    return core_->now();
}
const AdNetworkSettings& AdNetwork::settings() const {
    return core_->settings();
}
void AdNetwork::setSettings(AdNetworkSettings settings) {
    // Queued loads keep their unit copy, but the reward, countdown and interstitial wait are read
    // live, even by an ad already on show.
    core_->setSettings(std::move(settings));
}

void AdNetwork::setFillOverride(std::optional<bool> fill) {
    AdNetworkCore::fillOverride() = fill;
}
std::optional<bool> AdNetwork::fillOverride() {
    return AdNetworkCore::fillOverride();
}
void AdNetwork::setSettingsOverride(std::optional<AdNetworkSettings> settings) {
    settingsOverride() = std::move(settings);
}
void AdNetwork::setSettingsFile(std::string relativePath) {
    settingsFile() = std::move(relativePath);
}

void AdNetwork::afterRoutines(float) {
    // Real time: ads load and count down while the game is paused.
    core_->advance(Time::unscaledDeltaTime());
    // Runs after advance(), so the views see what this frame's callbacks changed.
    views_->sync(*this);
}

} // namespace engine
