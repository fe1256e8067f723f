/*
 * Keeps one banner's visibility and loaded ad, and reports changes through the core's callback
 * queue. Load results raise their event directly, being inside a queued callback already; other
 * events go through emit(), which rechecks at delivery that the banner is alive and not destroyed.
 */
#include "engine/packages/AdNetworkBanner.h"

#include "engine/packages/AdNetworkCore.h"

namespace engine {

AdNetworkBanner::AdNetworkBanner(std::weak_ptr<AdNetworkCore> core, std::string adUnitId, AdSize size,
                                 AdPosition position)
    : core_(std::move(core)), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

std::string AdNetworkBanner::responseInfo() const {
    if (!loaded_) return "no ad loaded for " + adUnitId_;
    return responseId_ + " from HouseAds for " + adUnitId_ + ": " + creative_.name;
}

void AdNetworkBanner::loadAd(const AdRequest&) {
    auto core = core_.lock();
    if (!core || destroyed_) return;
    // Numbers this request so that a newer one supersedes it: after two quick calls loads_ is 2,
    // and the first callback, holding 1, returns without touching the view.
    const uint64_t load = ++loads_;
    const AdUnitSettings& unit = core->settings().unit(adUnitId_);
    const bool fills = core->fills(adUnitId_);
    AdError error = adUnitId_.empty() ? AdError{1, "Invalid ad unit identifier."} : unit.error;
    core->post(unit.latency, [weak = weak_from_this(), load, fills, error, unit] {
        auto self = weak.lock();
        if (!self || self->destroyed_ || self->loads_ != load) return;
        auto core = self->core_.lock();
        if (!core) return;
        if (!fills) {
            // A failed reload leaves the previous ad, if there was one, loaded and on view.
            self->onBannerAdLoadFailed.raise(error);
            return;
        }
        self->loaded_ = true;
        self->impressionRecorded_ = false;
        self->unit_ = unit;
        self->creative_ = core->nextHouseAd(unit);
        self->responseId_ = core->nextResponseId();
        self->onBannerAdLoaded.raise();
        // Checked after the event because a handler may have hidden or destroyed the banner. A
        // hidden banner's impression waits for show().
        if (self->isVisible()) self->recordImpression();
    });
}

void AdNetworkBanner::show() {
    if (destroyed_) return;
    visible_ = true;
    if (loaded_) recordImpression();
}

void AdNetworkBanner::hide() {
    visible_ = false;
}

void AdNetworkBanner::destroy() {
    destroyed_ = true;
    visible_ = false;
}

void AdNetworkBanner::click() {
    if (!isVisible() || !loaded_) return;
    // The three share one due time, so the core delivers them in posting order; a handler that
    // destroys the banner drops the rest.
    emit([](AdNetworkBanner& b) { b.onAdClicked.raise(); });
    emit([](AdNetworkBanner& b) { b.onAdFullScreenContentOpened.raise(); });
    emit([](AdNetworkBanner& b) { b.onAdFullScreenContentClosed.raise(); });
}

void AdNetworkBanner::recordImpression() {
    if (impressionRecorded_) return;
    // Set before delivery, so repeated show() calls count one impression per loaded ad.
    impressionRecorded_ = true;
    emit([](AdNetworkBanner& b) { b.onAdImpressionRecorded.raise(); });
    emit([paid = unit_.paid](AdNetworkBanner& b) { b.onAdPaid.raise(paid); });
}

void AdNetworkBanner::emit(std::function<void(AdNetworkBanner&)> deliver) {
    auto core = core_.lock();
    if (!core) return;
    core->post(0.0, [weak = weak_from_this(), deliver = std::move(deliver)] {
        auto self = weak.lock();
        if (self && !self->destroyed_) deliver(*self);
    });
}

} // namespace engine
