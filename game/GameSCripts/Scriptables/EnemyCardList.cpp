/*
 * Draws a random ally template from the catalogue and checks the catalogue's content after
 * loading.
 */
#include "game/GameSCripts/Scriptables/EnemyCardList.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/GameSCripts/Scriptables/CatalogueLoader.h"

std::string EnemyCardList::GetRandomAllyBabyData() const {
    // Must come before the draw, since an empty list has no valid index. Callers have to cope with
    // the empty string.
    if (Allies.empty()) {
        engine::Log::errorOnce("EnemyCardList.empty", "EnemyCardList: no allies to draw from");
        return "";
    }
    // The size is passed as the upper bound, so range has to exclude it: three allies give index
    // 0, 1 or 2.
    return Allies[static_cast<size_t>(engine::Random::range(0, static_cast<int>(Allies.size())))].Template;
}

void EnemyCardList::validate(std::vector<std::pair<std::string, std::string>>& problems) const {
    if (Allies.empty()) problems.emplace_back("/Allies", "needs at least 1 ally");
    for (size_t i = 0; i < Allies.size(); ++i) {
        const std::string at = "/Allies/" + std::to_string(i);
        // The cast to an unsigned type turns a negative value into a huge one, so this single
        // comparison rejects both -1 and 7 while 0 to 6 pass.
        if (static_cast<size_t>(Allies[i].Name) >= std::size(engine::EnumNames<PlayerType>::names))
            problems.emplace_back(at + "/Name", "no such PlayerType: " + std::to_string(static_cast<int>(Allies[i].Name)));
        CatalogueLoader::checkAssetPath(Allies[i].Template, at + "/Template", true, problems);
    }
}
