#pragma once

#include "engine/platform/LocalDateTime.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Where photos taken in the game go: the user's pictures folder, in a TinyHavoc subfolder.
class PicturesFolder {
  public:
    /// Reads one environment variable; nullopt when unset.
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    /// The folder photos go into: $TH_PICTURES, else $XDG_PICTURES_DIR, else XDG_PICTURES_DIR of
    /// user-dirs.dirs in $XDG_CONFIG_HOME (else ~/.config), else ~/Pictures; each with "TinyHavoc"
    /// added. Relative values are skipped (they would depend on the working folder). Empty when
    /// nothing is known (no HOME either).
    static std::filesystem::path resolve(const Environment& environment);
    /// The same from the process's environment and files.
    static std::filesystem::path resolve();

    /// XDG_PICTURES_DIR of a user-dirs.dirs text: quotes removed, a leading $HOME or ${HOME} made
    /// `home`; nullopt when the line is missing, empty or relative.
    static std::optional<std::filesystem::path> fromUserDirs(std::string_view text, const std::filesystem::path& home);

    /// A photo's file name without extension, from the moment it was taken: "TinyHavoc 2027-01-02 09.15.30".
    static std::string photoName(const LocalDateTime& when);
};

} // namespace engine
