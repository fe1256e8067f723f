/*
 * Holds one banner view and runs it for both banner sizes. Request replaces the view, subscribes
 * to its events, then loads it; a failed load steps through bannerIds and requests again, or
 * resets the identifier when none is left. Showing and hiding act on the view already held, and
 * only a show without one starts a new request.
 */
#include "game/Ads/Scripts/BannerController.h"

#include "engine/packages/AdNetwork.h"
#include "game/Ads/Scripts/AdIdList.h"

void BannerController::SetID() {
    _adUnitBannerId = AdIdList::Choose(testAd, bannerIds, engine::AdTestUnits::banner, _idIndex);
}

bool BannerController::CanRequestBanner() {
    return AdIdList::Next(bannerIds, _adUnitBannerId, _idIndex,
                          "Old banner with ID: ", "Assign banner with new ID: ");
}

void BannerController::Request() {
    if (!hasEnable) return;
    Destroy();
    bannerView = engine::AdNetwork::get().createBanner(_adUnitBannerId, _size, bannerAdPosition);
    // Subscribed before loadAd so the outcome of the load cannot be missed.
    BannerEvents();
    bannerView->loadAd(engine::AdRequest{});
    // Keeps a preloaded banner out of sight until Show is called.
    if (!showOnLoad) bannerView->hide();
}

void BannerController::Show() {
    if (bannerView) {
        Logs("Showing banner ad.");
        bannerView->show();
        return;
    }
    Logs("Banner ad not available");
    SetID();
    Request();
}

void BannerController::Hide() {
    if (!bannerView) return;
    Logs("Hiding banner ad.");
    bannerView->hide();
}

void BannerController::Destroy() {
    if (!bannerView) return;
    bannerView->destroy();
    bannerView.reset();
}

void BannerController::BannerEvents() {
    if (!bannerView) return;
    bannerView->onBannerAdLoaded.subscribe(_guard.wrap([this] {
        // Reads the member, which Destroy may have cleared, hence the null check.
        Logs("Loaded banner ad with response : " + (bannerView ? bannerView->responseInfo() : std::string()));
    }));
    bannerView->onBannerAdLoadFailed.subscribe(_guard.wrap([this](engine::AdError error) {
        Logs("Failed to load banner ad with error : " + error.text());
        // Request destroys the view that raised this event and makes one for the next identifier.
        // In test mode that is skipped, and SetID undoes any step CanRequestBanner took.
        if (CanRequestBanner() && !testAd) {
            Request();
            return;
        }
        SetID();
    }));
    // These handlers capture nothing of the controller, so they go without the guard that wraps
    // the ones using this.
    bannerView->onAdPaid.subscribe([](engine::AdValue paid) {
        Logs("Banner ad paid " + std::to_string(paid.value) + " " + paid.currencyCode + ".");
    });
    bannerView->onAdImpressionRecorded.subscribe([] { Logs("Banner ad recorded an impression."); });
    bannerView->onAdClicked.subscribe([] { Logs("Banner ad was clicked."); });
    bannerView->onAdFullScreenContentOpened.subscribe([] { Logs("Banner ad full screen content opened."); });
    bannerView->onAdFullScreenContentClosed.subscribe([] { Logs("Banner ad full screen content closed."); });
}

void BannerController::Logs(const std::string& log) {
    AdIdList::Log(log);
}

void BannerController::visitFields(engine::FieldVisitor& v) {
    v("hasEnable", hasEnable);
    v("testAd", testAd);
    v("bannerIds", bannerIds);
    v("_adUnitBannerId", _adUnitBannerId);
    v.property<bool>(
        "bannerView", [this] { return bannerView != nullptr; }, [](bool) {});
    v("showOnLoad", showOnLoad);
    v("bannerAdPosition", bannerAdPosition);
    v("_idIndex", _idIndex);
}
