/*
 * Builds the store addresses through StoreLinks: AppPage encodes the identifier itself because it
 * becomes part of the path, while DetailsPage hands it to BuildUrl as a query value.
 */
#include "game/Ads/CrossPromo/CrossPromoLinks.h"

#include "game/GameSCripts/Mainmenu/StoreLinks.h"

std::string CrossPromoLinks::AppPage(std::string_view host, std::string_view link) {
    return StoreLinks::BuildUrl(host, "/au/app/" + StoreLinks::PercentEncode(link), {});
}

std::string CrossPromoLinks::DetailsPage(std::string_view host, std::string_view link) {
    return StoreLinks::BuildUrl(host, "/store/apps/details", {{"id", std::string(link)}});
}

std::string CrossPromoLinks::StoreHost() { return StoreLinks::Load().storeHost; }
