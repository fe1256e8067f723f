#pragma once

#include <glm/vec2.hpp>
#include <optional>
#include <string>

namespace engine {

/// Sizes of sprite files, read from their headers once and remembered.
class SpriteInfo {
  public:
    /// Pixel size of the picture at `path` under the asset root; nullopt for render textures ("rt:…"),
    /// an empty path, or a file that cannot be read (logged once).
    static std::optional<glm::ivec2> pixelSize(const std::string& path);
};

} // namespace engine
