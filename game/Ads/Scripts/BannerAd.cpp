/*
 * Forwards each public banner call to the protected BannerController operation that does the work.
 */
#include "game/Ads/Scripts/BannerAd.h"

void BannerAd::SetBannerID() {
    SetID();
}
void BannerAd::RequestBannerAd() {
    Request();
}
void BannerAd::ShowBannerAd() {
    Show();
}
void BannerAd::HideBannerAd() {
    Hide();
}
void BannerAd::DestroyBannerAd() {
    Destroy();
}
