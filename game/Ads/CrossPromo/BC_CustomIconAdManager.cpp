/*
 * Puts one entry's picture and colour on the icon and keeps its identifier in `_link`, which
 * OpenAd later turns into a store page. The list is read in LoadAd alone, so a press opens the
 * entry that was loaded last.
 */
#include "game/Ads/CrossPromo/BC_CustomIconAdManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/Ads/CrossPromo/CrossPromoLinks.h"

using namespace engine;

void BC_CustomIconAdManager::start() { LoadAd(); }

void BC_CustomIconAdManager::LoadAd() {
    const BC_CustomAdData* ads = _AdsData.get();
    if (!ads || ads->_ads.empty()) {
        Log::warningOnce("BC_CustomIconAdManager.empty." + gameObject().path(),
                         "BC_CustomIconAdManager on '" + gameObject().path() + "': no games to show (" +
                             (_AdsData.path().empty() ? std::string("no list set") : _AdsData.path()) +
                             "); the icon hides");
        gameObject().setActive(false);
        return;
    }
    const int count = static_cast<int>(ads->_ads.size());
    // With four entries, `_i` = 2 shows the third, while -1 or 4 draws at random. The draw is
    // stored in `_i`, so a later LoadAd shows the same entry while it is still in the list.
    if (_i < 0 || _i >= count) _i = Random::range(0, count);
    const AdData& ad = ads->_ads[static_cast<size_t>(_i)];
    if (Image* img = AdImg.get()) img->setSprite(ad._bannerSprite);
    _link = ad._link;
    if (_useCustomColor)
        if (Image* icon = AdIcon.get()) icon->color = ad._color;
}

void BC_CustomIconAdManager::OpenAd() {
    if (_link.empty()) return;
    MenuNotice::OpenLink(_notice.get(), CrossPromoLinks::DetailsPage(CrossPromoLinks::StoreHost(), _link));
}

void BC_CustomIconAdManager::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("_AdsData", _AdsData);
    v("_useCustomColor", _useCustomColor);
    v("AdImg", AdImg);
    v("AdIcon", AdIcon);
    v("_notice", _notice);
    v("_link", _link);
    v("_i", _i);
}
