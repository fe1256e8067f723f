#pragma once

#include <iosfwd>

namespace engine {

/// Checks every data file under Assets::root without running the game (--validate-assets).
class AssetValidator {
public:
    /// Checks build.json, every scene it lists and every template under templates/ (built dormant in a
    /// scratch World, so no game code runs), and that every other .json file parses. Prints each error
    /// line and then "N files checked, M errors"; returns M. The current World is restored afterwards.
    static int validateAll(std::ostream& out);
};

} // namespace engine
