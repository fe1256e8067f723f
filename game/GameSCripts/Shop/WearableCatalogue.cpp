/*
 * Looks up fits by name and checks the wearables catalogue for mistakes. The checks gather
 * problems as pairs of location and message and carry on, so one pass can report several. The
 * check function runs a file through the parser and hands the errors to the caller's report.
 */
#include "game/GameSCripts/Shop/WearableCatalogue.h"

#include "game/GameSCripts/Scriptables/CatalogueLoader.h"

#include <set>

// Names must match exactly, and the result points into Fits, so it is valid only while the
// catalogue lives and that list is unchanged.
const WearableCatalogue::Fit* WearableCatalogue::fit(const std::string& name) const {
    for (const Fit& f : Fits)
        if (f.Name == name) return &f;
    return nullptr;
}

void WearableCatalogue::validate(std::vector<std::pair<std::string, std::string>>& problems) const {
    const char* typeNames[kTypeCount] = {"Caps", "Glasses", "Gloves"};
    for (int t = 0; t < kTypeCount; ++t) {
        const auto& list = items(t);
        const std::string at = std::string("/") + typeNames[t];
        // The limit matches WornItem, which treats an index of kMaxItems or more as nothing worn.
        if (static_cast<int>(list.size()) > kMaxItems)
            problems.emplace_back(at, "holds " + std::to_string(list.size()) + " items; the shop keeps at most 10");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string item = at + "/" + std::to_string(i);
            CatalogueLoader::checkAssetPath(list[i].Template, item + "/Template", true, problems);
            if (list[i].Price < 0) problems.emplace_back(item + "/Price", "must be 0 or more");
        }
    }
    std::set<std::string> names;
    for (size_t f = 0; f < Fits.size(); ++f) {
        const std::string at = "/Fits/" + std::to_string(f);
        // A repeated name is a problem because fit() returns the first match, leaving the later
        // one unreachable.
        if (!names.insert(Fits[f].Name).second)
            problems.emplace_back(at + "/Name", "\"" + Fits[f].Name + "\" is used by an earlier fit");
        for (int t = 0; t < kTypeCount; ++t) {
            const auto& mounts = Fits[f].mounts(t);
            if (mounts.empty()) problems.emplace_back(at + "/" + typeNames[t], "needs a mount");
            // A zero scale on the second fit's first glove mount is reported at
            // "/Fits/1/Gloves/0/Scale".
            for (size_t m = 0; m < mounts.size(); ++m)
                if (mounts[m].Scale <= 0.0f)
                    problems.emplace_back(at + "/" + typeNames[t] + "/" + std::to_string(m) + "/Scale",
                                          "must be above 0");
        }
    }
}

void WearableCatalogue::check(const std::filesystem::path& file, engine::LoadReport& report) {
    auto json = engine::Assets::readJson(file, report);
    if (!json) return;
    // The parsed catalogue is thrown away on return; just the errors are kept.
    WearableCatalogue out;
    std::vector<std::string> errors;
    CatalogueLoader::parseInto(out, *json, kTypeName, engine::Assets::label(file), errors);
    for (auto& e : errors) report.add(std::move(e));
}
