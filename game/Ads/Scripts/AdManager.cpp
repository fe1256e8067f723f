/*
 * Forwards the game's ad calls to five format controllers and holds them back until the network is
 * up. start() gives the controllers their test flag and identifiers, then initialises the network.
 * OnInitialized sets `isInitialized`, requests an ad for each format and replays the banner calls
 * that came early.
 */
#include "game/Ads/Scripts/AdManager.h"

#include "engine/core/Log.h"
#include "engine/packages/AdNetwork.h"

#include <utility>

void AdManager::start() {
    // A duplicate must not initialise the network a second time.
    if (isDuplicate()) return;
    SetAdIDs();
    auto& network = engine::AdNetwork::get();
    network.setRaiseAdEventsOnMainThread(true);
    // The answer may come after this manager has gone, so the callback holds a handle and checks
    // it instead of capturing `this`.
    network.initialize([self = engine::Handle<AdManager>(this)](const engine::InitializationStatus& status) {
        if (AdManager* manager = self.get()) manager->OnInitialized(status);
    });
}

void AdManager::SetAdIDs() {
    // The flags go first, because choosing an identifier depends on `testAd`.
    _AppOpenAd.testAd = showTestAd;
    _BannerAd.testAd = showTestAd;
    _MediumBannerAd.testAd = showTestAd;
    _InterAd.testAd = showTestAd;
    _RewardedAd.testAd = showTestAd;
    _AppOpenAd.SetAppOpenID();
    _BannerAd.SetBannerID();
    _InterAd.SetInterID();
    _RewardedAd.SetRewardedID();
    _MediumBannerAd.SetMediumBannerID();
}

void AdManager::OnInitialized(const engine::InitializationStatus& status) {
    isInitialized = true;
    Logs("Ads initialized");
    for (const auto& [name, adapter] : status.adapters) {
        if (adapter.state == engine::AdapterState::NotReady)
            Logs(name + " >> not ready >> " + adapter.description);
        else if (adapter.state == engine::AdapterState::Ready)
            Logs(name + " >> ready");
        else
            Logs(name + " >> " + adapter.description);
    }
    _AppOpenAd.RequestAppOpenAd();
    _BannerAd.RequestBannerAd();
    _MediumBannerAd.RequestMediumBannerAd();
    _InterAd.RequestInterstitialAd();
    _RewardedAd.RequestRewardedAd();
    // The requests above come first so that Show can find a view; without one it would reset the
    // identifier and load again. The exchange clears the wish, so it is replayed once.
    if (std::exchange(_bannerWanted, false)) _BannerAd.ShowBannerAd();
    if (std::exchange(_mediumBannerWanted, false)) _MediumBannerAd.ShowMediumBannerAd();
}

void AdManager::ShowAppOpenAd() {
    if (isInitialized) _AppOpenAd.ShowAppOpenAd();
}

void AdManager::ShowBannerAd() {
    if (isInitialized)
        _BannerAd.ShowBannerAd();
    else
        _bannerWanted = true;
}

void AdManager::HideBannerAd() {
    // Before initialisation this cancels an earlier ShowBannerAd, leaving OnInitialized nothing to
    // replay.
    _bannerWanted = false;
    _BannerAd.HideBannerAd();
}

void AdManager::ShowMediumBannerAd() {
    if (isInitialized)
        _MediumBannerAd.ShowMediumBannerAd();
    else
        _mediumBannerWanted = true;
}

void AdManager::HideMediumBannerAd() {
    _mediumBannerWanted = false;
    _MediumBannerAd.HideMediumBannerAd();
}

void AdManager::ShowInterstitialAd() {
    // Unlike a banner, an interstitial asked for too early is dropped, so it cannot cover the
    // screen at some later moment.
    if (isInitialized) _InterAd.ShowInterstitialAd();
}

void AdManager::ShowRewardedAd(std::function<void()> action, std::optional<std::string> rvName) {
    if (isInitialized) _RewardedAd.ShowRewardedAd(std::move(action), std::move(rvName));
}

bool AdManager::IsRewardedAdAvailable() {
    // Needs no `isInitialized` check, since the first rewarded ad is requested in OnInitialized.
    return _RewardedAd.isRewardedAdAvaialble();
}

bool AdManager::CanShowAds() {
    return isInitialized;
}

void AdManager::Logs(const std::string& log) {
    engine::Log::info("Kit >> " + log);
}

void AdManager::visitFields(engine::FieldVisitor& v) {
    Singletonee<AdManager>::visitFields(v);
    v("isInitialized", isInitialized);
    v("_bannerWanted", _bannerWanted);
    v("_mediumBannerWanted", _mediumBannerWanted);
    v("showTestAd", showTestAd);
    v("_AppOpenAd", _AppOpenAd);
    v("_BannerAd", _BannerAd);
    v("_MediumBannerAd", _MediumBannerAd);
    v("_InterAd", _InterAd);
    v("_RewardedAd", _RewardedAd);
}
