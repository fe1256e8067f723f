/*
 * Tests a prize asset's picture path and grants and appends each fault as a field path and a
 * message, leaving the prize unchanged.
 */
#include "game/GameSCripts/Rewards/BC_Reward.h"

#include "game/GameSCripts/Scriptables/CatalogueLoader.h"

void BC_Reward::validate(std::vector<std::pair<std::string, std::string>>& problems) const {
    CatalogueLoader::checkAssetPath(_sp, "/_sp", false, problems);
    if (_rewards.empty()) problems.emplace_back("/_rewards", "a prize grants at least one amount");
    // The index goes into the path, so an empty key in the second grant is reported at
    // "/_rewards/1/prefsValue".
    for (size_t i = 0; i < _rewards.size(); ++i)
        if (_rewards[i].prefsValue.empty())
            problems.emplace_back("/_rewards/" + std::to_string(i) + "/prefsValue", "must name a saved key");
}
