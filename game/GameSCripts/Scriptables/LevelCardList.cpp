/*
 * Checks each one-against-one entry for a known opponent type and a picture path inside the assets
 * folder; an empty list passes.
 */
#include "game/GameSCripts/Scriptables/LevelCardList.h"

#include "game/GameSCripts/Scriptables/CatalogueLoader.h"

void LevelCardList::validate(std::vector<std::pair<std::string, std::string>>& problems) const {
    for (size_t i = 0; i < OneVsOne.size(); ++i) {
        const std::string at = "/OneVsOne/" + std::to_string(i);
        if (static_cast<size_t>(OneVsOne[i].EnemyType) >= std::size(engine::EnumNames<PlayerType>::names))
            problems.emplace_back(at + "/EnemyType",
                                  "no such PlayerType: " + std::to_string(static_cast<int>(OneVsOne[i].EnemyType)));
        // The false makes the picture optional: an empty path is accepted, but one leaving the
        // assets folder is a problem.
        CatalogueLoader::checkAssetPath(OneVsOne[i].PlayersImg, at + "/PlayersImg", false, problems);
    }
}
