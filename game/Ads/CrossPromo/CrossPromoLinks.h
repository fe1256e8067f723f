#pragma once

#include <string>
#include <string_view>

/// The store pages of the studio's other games, on the store the menus' links use
/// (data/StoreLinks.json's "storeHost"). The identifier is percent-encoded, so a stray space, quote,
/// slash or question mark in the data can never change where the link goes.
class CrossPromoLinks {
  public:
    /// The carousel's page: host + "/au/app/" + the encoded identifier ("" without a usable host).
    static std::string AppPage(std::string_view host, std::string_view link);
    /// The icon's page: host + "/store/apps/details?id=" + the encoded identifier.
    static std::string DetailsPage(std::string_view host, std::string_view link);
    /// The store's address from the settings file.
    static std::string StoreHost();
};
