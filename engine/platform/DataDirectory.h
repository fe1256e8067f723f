#pragma once

#include <filesystem>

namespace engine {

/// Where the game keeps its saved data (prefs, logs) and its config on this machine.
class DataDirectory {
public:
    /// $XDG_DATA_HOME/tinyhavoc, else $HOME/.local/share/tinyhavoc, else ./tinyhavoc-data.
    static std::filesystem::path defaultDataDir();
    /// $XDG_CONFIG_HOME/tinyhavoc, else $HOME/.config/tinyhavoc, else ./tinyhavoc-config.
    static std::filesystem::path defaultConfigDir();

    /// Chooses the process's data directory and creates it (logs an error if that fails).
    static void set(const std::filesystem::path& dir);
    /// The directory chosen by set(), or defaultDataDir() until set() is called. Set it at startup,
    /// before other threads read it.
    static const std::filesystem::path& get();
};

} // namespace engine
