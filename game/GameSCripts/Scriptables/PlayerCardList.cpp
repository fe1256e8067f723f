/*
 * Applies the same content rules to the baby and human character lists, collecting every problem
 * instead of stopping at the first.
 */
#include "game/GameSCripts/Scriptables/PlayerCardList.h"

#include "game/GameSCripts/Scriptables/CatalogueLoader.h"

namespace {
// The name is the list's JSON key and starts each reported path, so a bad icon on the second baby
// is placed at "/BabyData/1/PlayerIcon".
void validateSide(const std::vector<PlayerCardList::PlayerData>& list, const std::string& name,
                  CatalogueLoader::Problems& problems) {
    // Entry 1 of each side is the character the level-1 win unlocks.
    if (list.size() < 2)
        problems.emplace_back("/" + name, "needs at least 2 characters, has " + std::to_string(list.size()));
    // Runs even when the list is too short, so a single character is still checked.
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = "/" + name + "/" + std::to_string(i);
        if (static_cast<size_t>(list[i].Name) >= std::size(engine::EnumNames<PlayerType>::names))
            problems.emplace_back(at + "/Name", "no such PlayerType: " + std::to_string(static_cast<int>(list[i].Name)));
        // Template and icon are both required, so an empty string in either is a problem and
        // parseInto then refuses the whole catalogue.
        CatalogueLoader::checkAssetPath(list[i].Template, at + "/Template", true, problems);
        CatalogueLoader::checkAssetPath(list[i].PlayerIcon, at + "/PlayerIcon", true, problems);
    }
}
} // namespace

void PlayerCardList::validate(std::vector<std::pair<std::string, std::string>>& problems) const {
    validateSide(BabyData, "BabyData", problems);
    validateSide(HumanData, "HumanData", problems);
}
