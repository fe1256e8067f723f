/*
 * Hooks a checker for the ads asset folder into the validator; it picks a reader by file name and
 * sends the problems found to the load report.
 */
#include "engine/packages/RegisterPackagesAds.h"

#include "engine/packages/AdNetworkSettings.h"
#include "engine/packages/ReviewServiceSettings.h"
#include "engine/scene/AssetValidator.h"
#include "engine/scene/SceneFile.h"

namespace engine {

void registerPackagesAdsComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    // assets/ads/ holds both services' settings (and a scenario fixture whose files only need to parse).
    AssetValidator::addChecker("ads", [](const std::filesystem::path& file, LoadReport& report) {
        std::vector<std::string> errors;
        const std::string name = file.filename().string();
        if (name == "network.json")
            AdNetworkSettings::readFile(file, errors);
        else if (name == "review.json")
            ReviewServiceSettings::readFile(file, errors);
        else
            Assets::readJson(file, report);
        // The settings readers hand back problems as strings, which move into the report here; the
        // plain JSON branch is given the report itself and leaves this list empty.
        for (auto& e : errors)
            report.add(std::move(e));
    });
}

} // namespace engine
