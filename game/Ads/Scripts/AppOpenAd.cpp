/*
 * Keeps one app-open ad loaded, shows it while it is fresh and replaces it once it closes or fails
 * to open. The load callback stores the ad, stamps expireTime and subscribes to its events; the
 * close and failure events reset the identifier and request again. Failed loads step through
 * appOpenIds instead. _loads ties each callback to its request, so only the newest result is kept.
 */
#include "game/Ads/Scripts/AppOpenAd.h"

#include "engine/core/Log.h"
#include "engine/packages/AdNetwork.h"
#include "game/Ads/Scripts/AdIdList.h"

void AppOpenAd::SetAppOpenID() {
    _adUnitAppOpenId = AdIdList::Choose(testAd, appOpenIds, engine::AdTestUnits::appOpen, _idIndex);
}

bool AppOpenAd::CanRequestAppOpen() {
    return AdIdList::Next(appOpenIds, _adUnitAppOpenId, _idIndex,
                          "Old AppOpen with ID: ", "Assign AppOpen with new ID: ");
}

void AppOpenAd::RequestAppOpenAd() {
    // Checked before the release, so switching hasEnable off keeps an ad already held, and it can
    // still be shown.
    if (!hasEnable) return;
    DestroyAppOpenAd();
    const uint64_t load = ++_loads;
    engine::AdNetwork::get().loadAppOpen(
        _adUnitAppOpenId, engine::AdRequest{},
        _guard.wrap([this, load](std::shared_ptr<engine::AdNetworkFullScreenAd> ad,
                                 std::optional<engine::AdError> error) {
            // With load 1 pending, a second request makes _loads 2; when result 1 arrives, 1
            // differs from 2 and its ad is destroyed instead of replacing the newer one.
            if (load != _loads) {
                if (ad) ad->destroy();
                return;
            }
            if (!ad) {
                Log("Failed to load appopen ad with error : " +
                    (error ? error->text() : std::string("no ad")));
                // With identifiers A and B, a failure on A requests B; a failure on B finds no
                // next one, so the identifier returns to A and loading stops until the next
                // request. In test mode SetAppOpenID undoes any step and nothing is retried.
                if (CanRequestAppOpen() && !testAd) {
                    RequestAppOpenAd();
                    return;
                }
                SetAppOpenID();
                return;
            }
            Log("App open ad loaded with response : " + ad->responseInfo());
            expireTime = engine::LocalDateTime::now().addSeconds(kLifetimeSeconds);
            appOpenAd = ad;
            AppOpenEvents(ad);
            if (showAppOpenOnLoad && !hasShownOnLoad) {
                // Set before the show: should the new ad turn out not showable, ShowAppOpenAd
                // loads another, and that callback must not show by itself again.
                hasShownOnLoad = true;
                ShowAppOpenAd();
            }
        }));
}

bool AppOpenAd::IsAppOpenAvailable() const {
    // The end is exclusive: an ad loaded at 10:00:00 expires at 14:00:00 and is refused from that
    // moment on.
    return appOpenAd && appOpenAd->canShowAd() && engine::LocalDateTime::now() < expireTime;
}

void AppOpenAd::ShowAppOpenAd() {
    if (IsAppOpenAvailable()) {
        Log("Showing app open ad.");
        appOpenAd->show();
        return;
    }
    Log("App open ad not available.");
    SetAppOpenID();
    RequestAppOpenAd();
}

void AppOpenAd::AppOpenEvents(const std::shared_ptr<engine::AdNetworkFullScreenAd>& ad) {
    ad->onAdPaid.subscribe(_guard.wrap([](engine::AdValue paid) {
        Log("App open ad paid " + std::to_string(paid.value) + " " + paid.currencyCode + ".");
    }));
    ad->onAdImpressionRecorded.subscribe(_guard.wrap([] { Log("App open ad recorded an impression."); }));
    ad->onAdClicked.subscribe(_guard.wrap([] { Log("App open ad was clicked."); }));
    ad->onAdFullScreenContentOpened.subscribe(
        _guard.wrap([] { Log("App open ad full screen content opened."); }));
    ad->onAdFullScreenContentClosed.subscribe(_guard.wrap([this] {
        Log("App open ad full screen content closed.");
        // The identifier is reset before the request, so each replacement starts from the top of
        // the list again.
        SetAppOpenID();
        RequestAppOpenAd();
    }));
    ad->onAdFullScreenContentFailed.subscribe(_guard.wrap([this](engine::AdError error) {
        Log("App open ad failed to open full screen content with error : " + error.text());
        SetAppOpenID();
        RequestAppOpenAd();
    }));
}

void AppOpenAd::DestroyAppOpenAd() {
    if (!appOpenAd) return;
    appOpenAd->destroy();
    appOpenAd.reset();
}

void AppOpenAd::Log(const std::string& log) {
    AdIdList::Log(log);
}

void AppOpenAd::visitFields(engine::FieldVisitor& v) {
    v("hasEnable", hasEnable);
    v("testAd", testAd);
    v("appOpenIds", appOpenIds);
    v("_adUnitAppOpenId", _adUnitAppOpenId);
    v.property<bool>(
        "appOpenAd", [this] { return appOpenAd != nullptr; }, [](bool) {});
    // "yyyy/MM/dd HH:mm:ss"; a text that does not parse leaves it as it was.
    v.property<std::string>(
        "expireTime", [this] { return expireTime.format(); },
        [this](const std::string& text) {
            if (auto parsed = engine::LocalDateTime::parse(text))
                expireTime = *parsed;
            else
                engine::Log::warning("AppOpenAd: expireTime \"" + text + "\" is not a date and time; kept " +
                                     expireTime.format());
        });
    v("showAppOpenOnLoad", showAppOpenOnLoad);
    v("hasShownOnLoad", hasShownOnLoad);
    v("_idIndex", _idIndex);
    v("_loads", _loads);
}
