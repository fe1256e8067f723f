#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace engine {

/// Checks every data file under Assets::root without running the game (--validate-assets).
struct LoadReport;

class AssetValidator {
public:
    /// Checks a data file more deeply than "it parses" (animator controllers, catalogues, …).
    using Checker = std::function<void(const std::filesystem::path& file, LoadReport& report)>;
    /// Every .json file whose path under the assets folder starts with `folder` (e.g. "animators")
    /// goes to `checker` instead of the plain parse check. Register once at start.
    static void addChecker(std::string folder, Checker checker);

    /// Checks build.json, every scene it lists and every template under templates/ (built dormant in a
    /// scratch World, so no game code runs), every file of a folder with a checker, and that every other
    /// .json file parses. Prints each error
    /// line and then "N files checked, M errors"; returns M. The current World is restored afterwards.
    static int validateAll(std::ostream& out);
};

} // namespace engine
