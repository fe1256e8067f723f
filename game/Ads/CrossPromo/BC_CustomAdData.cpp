/*
 * Checks the promo list entry by entry and appends what it finds to the caller's `problems`, keyed
 * by a path such as "/_ads/2/_link" for the third entry; an empty list adds nothing.
 */
#include "game/Ads/CrossPromo/BC_CustomAdData.h"

#include "game/GameSCripts/Scriptables/CatalogueLoader.h"

void BC_CustomAdData::validate(std::vector<std::pair<std::string, std::string>>& problems) const {
    for (size_t i = 0; i < _ads.size(); ++i) {
        const AdData& ad = _ads[i];
        const std::string at = "/_ads/" + std::to_string(i);
        if (ad._name.empty()) problems.emplace_back(at + "/_name", "must name the game");
        if (ad._link.empty()) problems.emplace_back(at + "/_link", "must give the game's store identifier");
        CatalogueLoader::checkAssetPath(ad._bannerSprite, at + "/_bannerSprite", true, problems);
    }
}
