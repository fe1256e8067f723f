/*
 * Forwards each public medium-banner call to BannerController, so view handling and retries stay
 * shared with BannerAd.
 */
#include "game/Ads/Scripts/MediumBannerAd.h"

void MediumBannerAd::SetMediumBannerID() {
    SetID();
}
void MediumBannerAd::RequestMediumBannerAd() {
    Request();
}
void MediumBannerAd::ShowMediumBannerAd() {
    Show();
}
void MediumBannerAd::HideMediumBannerAd() {
    Hide();
}
void MediumBannerAd::DestroyMediumBannerAd() {
    Destroy();
}
