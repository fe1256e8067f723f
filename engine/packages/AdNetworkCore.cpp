/*
 * Runs the ads' callbacks on a clock that moves only in advance(). post() stamps each callback
 * with a due time and a rising order number; advance() ticks the ad on show, takes the due
 * callbacks out of the queue and runs them by due time, then by order number. The same clock
 * measures the interstitial cap, while the settings and the forced fill decide which loads fill.
 */
#include "engine/packages/AdNetworkCore.h"

#include "engine/packages/AdNetworkBanner.h"
#include "engine/packages/AdNetworkFullScreenAd.h"

#include <algorithm>

namespace engine {

std::optional<bool>& AdNetworkCore::fillOverride() {
    static std::optional<bool> value;
    return value;
}

void AdNetworkCore::post(double delaySeconds, std::function<void()> callback) {
    pending_.push_back({now_ + std::max(0.0, delaySeconds), ++lastOrder_, std::move(callback)});
}

void AdNetworkCore::advance(double seconds) {
    // Read before the tick, so a reward that the tick posts waits for the next advance.
    const uint64_t postedBefore = lastOrder_;
    now_ += std::max(0.0, seconds);
    if (auto ad = onShow()) ad->tick(seconds);

    std::vector<Pending> due, later;
    for (auto& p : pending_)
        (p.order <= postedBefore && p.due <= now_ ? due : later).push_back(std::move(p));
    // Stored before any callback runs, so post() can append to the queue while the loop below
    // walks `due`.
    pending_ = std::move(later);
    if (due.empty()) return;
    // Events posted together share a due time; the order number keeps opened ahead of impression
    // and paid.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // Callbacks may post more (a failed load retrying): those wait for the next advance.
    for (auto& p : due)
        p.callback();
}

bool AdNetworkCore::fills(const std::string& unitId) const {
    if (fillOverride()) return *fillOverride();
    if (unitId.empty()) return false;
    if (AdTestUnits::isTestUnit(unitId)) return true;
    return settings_.unit(unitId).fill;
}

HouseAd AdNetworkCore::nextHouseAd(const AdUnitSettings& unit) {
    const auto& ads = settings_.houseAds;
    if (ads.empty()) return {"House ad", glm::vec4(0.5f, 0.5f, 0.5f, 1.0f)};
    if (!unit.houseAd.empty())
        for (const auto& h : ads)
            if (h.name == unit.houseAd) return h;
    // A pinned name that matches no house ad also ends here. With three ads the turns go 0, 1, 2,
    // 0.
    return ads[houseAdTurn_++ % ads.size()];
}

double AdNetworkCore::cappedFor(AdFormat format) const {
    if (format != AdFormat::Interstitial && format != AdFormat::AppOpen) return 0.0;
    if (!lastInterstitialAt_) return 0.0;
    // With an interstitial at 100, an interval of 60 and the clock at 130, 30 seconds are left.
    return std::max(0.0, *lastInterstitialAt_ + settings_.interstitialMinInterval - now_);
}

void AdNetworkCore::noteOnScreen(AdFormat format) {
    if (format == AdFormat::Interstitial) lastInterstitialAt_ = now_;
}

void AdNetworkCore::addBanner(std::weak_ptr<AdNetworkBanner> banner) {
    std::erase_if(banners_, [](const std::weak_ptr<AdNetworkBanner>& b) { return b.expired(); });
    banners_.push_back(std::move(banner));
}

std::vector<std::shared_ptr<AdNetworkBanner>> AdNetworkCore::banners() const {
    std::vector<std::shared_ptr<AdNetworkBanner>> out;
    for (const auto& w : banners_)
        if (auto b = w.lock(); b && !b->isDestroyed()) out.push_back(std::move(b));
    return out;
}

} // namespace engine
