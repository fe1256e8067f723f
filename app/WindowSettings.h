#pragma once

#include <filesystem>

namespace app {

/// What the window remembers between runs, in <config-dir>/window.json ({"fullscreen": true}).
struct WindowSettings {
    bool fullscreen = false;

    static std::filesystem::path defaultFile();
    /// A missing file gives the defaults; an unreadable one too, with a logged warning.
    static WindowSettings load(const std::filesystem::path& file);
    /// Keeps keys it does not know (a later version may add some). Replaces the file in one rename, so
    /// it is never seen half written. False (logged) on failure.
    bool save(const std::filesystem::path& file) const;
};

} // namespace app
