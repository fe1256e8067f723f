/*
 * Preloads one interstitial, shows it on request and fetches a replacement after it closes or
 * fails to open. The load callback stores the ad and hooks up its events, which lead back to
 * RequestInterstitialAd, so one showing brings on the next load. When the identifiers run out
 * loading stops, and the next show call starts it again. _loads marks which request a result
 * belongs to.
 */
#include "game/Ads/Scripts/InterAd.h"

#include "engine/packages/AdNetwork.h"
#include "game/Ads/Scripts/AdIdList.h"

void InterAd::SetInterID() {
    _adUnitInterId = AdIdList::Choose(testAd, interIds, engine::AdTestUnits::interstitial, _idIndex);
}

bool InterAd::CanRequestInter() {
    return AdIdList::Next(interIds, _adUnitInterId, _idIndex,
                          "Old Inter with ID: ", "Assign Inter with new ID: ");
}

void InterAd::RequestInterstitialAd() {
    if (!hasEnable) return;
    DestroyIntersitialAd();
    // Raised before the load call so that even an immediate callback finds its own number current.
    const uint64_t load = ++_loads;
    engine::AdNetwork::get().loadInterstitial(
        _adUnitInterId, engine::AdRequest{},
        _guard.wrap([this, load](std::shared_ptr<engine::AdNetworkFullScreenAd> ad,
                                 std::optional<engine::AdError> error) {
            if (load != _loads) {
                // An outdated ad was never stored in interstitialAd, so DestroyIntersitialAd would
                // not reach it; it is released here.
                if (ad) ad->destroy();
                return;
            }
            if (!ad) {
                Logs("Failed to load interstitial ad with error : " +
                     (error ? error->text() : std::string("no ad")));
                // CanRequestInter itself moves the identifier, so the request that follows already
                // loads the next one. When it returns false, or in test mode, the identifier is
                // reset and no load follows.
                if (CanRequestInter() && !testAd) {
                    RequestInterstitialAd();
                    return;
                }
                SetInterID();
                return;
            }
            Logs("Interstitial ad loaded with response : " + ad->responseInfo());
            interstitialAd = ad;
            InterstitialEvents(ad);
        }));
}

void InterAd::ShowInterstitialAd() {
    if (IsInterstitialAvailable()) {
        Logs("Showing interstitial ad.");
        interstitialAd->show();
        return;
    }
    Logs("interstitial ad not showing.");
    // This call shows nothing; the ad requested here is kept for a later one. A load still pending
    // is superseded: _loads goes from 1 to 2, so result 1 is discarded.
    SetInterID();
    RequestInterstitialAd();
}

void InterAd::InterstitialEvents(const std::shared_ptr<engine::AdNetworkFullScreenAd>& ad) {
    ad->onAdPaid.subscribe(_guard.wrap([](engine::AdValue paid) {
        Logs("Interstitial ad paid " + std::to_string(paid.value) + " " + paid.currencyCode + ".");
    }));
    ad->onAdImpressionRecorded.subscribe(
        _guard.wrap([] { Logs("Interstitial ad recorded an impression."); }));
    ad->onAdClicked.subscribe(_guard.wrap([] { Logs("Interstitial ad was clicked."); }));
    ad->onAdFullScreenContentOpened.subscribe(
        _guard.wrap([] { Logs("Interstitial ad full screen content opened."); }));
    ad->onAdFullScreenContentClosed.subscribe(_guard.wrap([this] {
        Logs("Interstitial ad full screen content closed.");
        SetInterID();
        RequestInterstitialAd();
    }));
    ad->onAdFullScreenContentFailed.subscribe(_guard.wrap([this](engine::AdError error) {
        Logs("Interstitial ad failed to open full screen content with error : " + error.text());
        SetInterID();
        RequestInterstitialAd();
    }));
}

void InterAd::DestroyIntersitialAd() {
    if (!interstitialAd) return;
    interstitialAd->destroy();
    interstitialAd.reset();
}

void InterAd::Logs(const std::string& log) {
    AdIdList::Log(log);
}

void InterAd::visitFields(engine::FieldVisitor& v) {
    v("hasEnable", hasEnable);
    v("testAd", testAd);
    v("interIds", interIds);
    v("_adUnitInterId", _adUnitInterId);
    // Exposes only whether an ad is held; the setter ignores what is written.
    v.property<bool>(
        "interstitialAd", [this] { return interstitialAd != nullptr; }, [](bool) {});
    v("_idIndex", _idIndex);
    v("_loads", _loads);
}
