/*
 * Picks an ad unit identifier and steps through its fallbacks, keeping no state: the caller holds
 * the current identifier and position and passes both to each step.
 */
#include "game/Ads/Scripts/AdIdList.h"

#include "engine/core/Log.h"

std::string AdIdList::Choose(bool testAd, const std::vector<std::string>& ids, const std::string& testUnit,
                             int& position) {
    if (testAd || ids.empty()) {
        position = -1;
        return testUnit;
    }
    position = 0;
    return ids.front();
}

bool AdIdList::Next(const std::vector<std::string>& ids, std::string& current, int& position,
                    const char* oldText, const char* newText) {
    const bool atPosition = position >= 0 && static_cast<size_t>(position) < ids.size() &&
                            ids[static_cast<size_t>(position)] == current;
    // ids.size() stands for "not found". Position decides between duplicates: in {a, b, a, c},
    // position 2 moves on to c, while a search by value would return to b.
    size_t at = atPosition ? static_cast<size_t>(position) : ids.size();
    for (size_t i = 0; !atPosition && i < ids.size(); ++i)
        if (ids[i] == current) {
            at = i;
            break;
        }
    if (at + 1 >= ids.size()) return false; // the last entry, or not in the list
    Log(oldText + current);
    position = static_cast<int>(at + 1);
    current = ids[at + 1];
    Log(newText + current);
    return true;
}

void AdIdList::Log(const std::string& log) {
    engine::Log::info("Adwick >> " + log);
}
