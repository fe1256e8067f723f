#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {

class ComponentRegistry;
struct LoadReport;

/// Checks every data file under Assets::root without running the game (--validate-assets).
class AssetValidator {
public:
    /// Checks a data file more deeply than "it parses" (animator controllers, catalogues, …).
    using Checker = std::function<void(const std::filesystem::path& file, LoadReport& report)>;
    /// Every .json file whose path under the assets folder starts with `folder` (e.g. "animators")
    /// goes to `checker` instead of the plain parse check. Register once at start.
    static void addChecker(std::string folder, Checker checker);

    /// Under the assets folder: the module types that nothing places, each with the reason, as
    /// {"types": [{"type": "RagdollController", "reason": "..."}]}. A reason starting "pending:" is
    /// a placement still to come; it is printed as a warning.
    static constexpr const char* kUnplacedList = "data/UnplacedComponents.json";

    struct Options {
        /// Also require every module type (see ComponentRegistry::ModuleScope) to be placed, as
        /// checkPlacement does; only meaningful for the game's whole assets folder.
        bool requirePlacement = false;
    };

    /// Checks build.json, every scene it lists and every template under templates/ (built dormant in a
    /// scratch World, so no game code runs), every file of a folder with a checker, and that every other
    /// .json file parses. Prints each error line and each warning, then "N files checked, M errors"
    /// (and ", K warnings" when there are any); returns M. The current World is restored afterwards.
    static int validateAll(std::ostream& out);
    static int validateAll(std::ostream& out, Options options);

    /// Reports (to `report`) every type of `registry` registered by a module that no object of
    /// `scenes` places, nor any template or other file they reach (a string in them naming a .json
    /// file under the assets folder, followed on through that file), unless kUnplacedList names it.
    /// Checks kUnplacedList strictly; its "pending:" entries go to `warnings`.
    static void checkPlacement(const ComponentRegistry& registry, const std::vector<std::filesystem::path>& scenes,
                               LoadReport& report, std::vector<std::string>& warnings);
};

} // namespace engine
