/*
 * Runs the banner as an endless coroutine: ChangeAd puts an entry on show, and after `_waitTime`
 * LoadNextAd places the following picture in NextImg and starts the change. The two share `_i`:
 * ChangeAd leaves it on the coming entry, so LoadNextAd previews the very picture that ChangeAd
 * then moves into AdImg. Without an animator, update() drives the fade through `fading_`. Both
 * steps fetch the list again through Ads(), which hides the object when there is nothing to show.
 */
#include "game/Ads/CrossPromo/BC_CustomAdManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include "game/Ads/CrossPromo/CrossPromoLinks.h"

using namespace engine;

const BC_CustomAdData* BC_CustomAdManager::Ads() {
    const BC_CustomAdData* ads = _AdsData.get();
    if (ads && !ads->_ads.empty()) return ads;
    Log::warningOnce("BC_CustomAdManager.empty." + gameObject().path(),
                     "BC_CustomAdManager on '" + gameObject().path() + "': no games to show (" +
                         (_AdsData.path().empty() ? std::string("no list set") : _AdsData.path()) +
                         "); the banner hides");
    gameObject().setActive(false);
    return nullptr;
}

void BC_CustomAdManager::onEnable() {
    if (!Ads()) return;
    startRoutine(LoopAd());
}

// onEnable starts a new loop each time, so the old one has to stop here; otherwise two loops would
// both advance `_i`.
void BC_CustomAdManager::onDisable() {
    stopAllRoutines();
    fading_ = -1.0f;
    SetNextAlpha(0.0f);
}

void BC_CustomAdManager::update() {
    if (fading_ < 0.0f) return;
    fading_ += Time::unscaledDeltaTime();
    // Half a second into a 2 s change gives alpha 0.25; a zero `_transitionTime` jumps straight to
    // opaque instead of dividing by zero.
    SetNextAlpha(_transitionTime > 0.0f ? std::min(1.0f, fading_ / _transitionTime) : 1.0f);
}

void BC_CustomAdManager::SetNextAlpha(float alpha) {
    if (Image* next = NextImg.get()) next->color.a = alpha;
}

Routine BC_CustomAdManager::LoopAd() {
    for (;;) {
        ChangeAd();
        co_await WaitRealtime(_waitTime);
        LoadNextAd();
        co_await WaitRealtime(_transitionTime);
    }
}

void BC_CustomAdManager::ChangeAd() {
    const BC_CustomAdData* ads = Ads();
    if (!ads) return;
    // With three entries, `_i` stands at 3 after the last one was shown and wraps to 0 here.
    if (_i < 0 || static_cast<size_t>(_i) >= ads->_ads.size()) _i = 0;
    const AdData& ad = ads->_ads[static_cast<size_t>(_i)];
    if (Image* img = AdImg.get()) img->setSprite(ad._bannerSprite);
    // AdImg already holds the new picture, so NextImg can turn transparent without the old one
    // showing through.
    fading_ = -1.0f;
    SetNextAlpha(0.0f);
    if (Text* name = NameText.get()) name->setText(ad._name);
    _link = ad._link;
    if (_useCustomColor) {
        if (Outline* o = _outline.get()) o->effectColor = ad._color;
        if (Image* bg = NameBG.get()) bg->color = ad._color;
        if (Image* icon = AdIcon.get()) icon->color = ad._color;
    }
    ++_i;
}

void BC_CustomAdManager::LoadNextAd() {
    const BC_CustomAdData* ads = Ads();
    if (!ads) return;
    // Wraps as ChangeAd does but leaves `_i` alone, because ChangeAd does the advancing.
    const size_t next = _i >= 0 && static_cast<size_t>(_i) < ads->_ads.size() ? static_cast<size_t>(_i) : 0;
    if (Image* img = NextImg.get()) img->setSprite(ads->_ads[next]._bannerSprite);
    if (Animator* anim = _nextAnim.get())
        anim->setTrigger("animate");
    else
        fading_ = 0.0f;
}

void BC_CustomAdManager::OpenAd() {
    if (_link.empty()) return;
    MenuNotice::OpenLink(_notice.get(), CrossPromoLinks::AppPage(CrossPromoLinks::StoreHost(), _link));
}

void BC_CustomAdManager::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("_waitTime", _waitTime);
    v("_transitionTime", _transitionTime);
    v("_AdsData", _AdsData);
    v("_useCustomColor", _useCustomColor);
    v("AdImg", AdImg);
    v("NextImg", NextImg);
    v("AdIcon", AdIcon);
    v("NameBG", NameBG);
    v("NameText", NameText);
    v("_outline", _outline);
    v("_nextAnim", _nextAnim);
    v("_notice", _notice);
    v("_link", _link);
    v("_i", _i);
}
