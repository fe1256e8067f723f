#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Pictures saved as PNG files.
class PngFile {
  public:
    /// The PNG bytes of tightly packed RGB rows (top row first, as Renderer::readPixels gives them);
    /// empty when the size does not match the pixels.
    static std::vector<uint8_t> encode(int width, int height, const std::vector<uint8_t>& rgb);

    /// Writes the picture as `folder`/`name`.png, creating the folder; when that file exists it takes
    /// `name` (2).png, (3) and so on: an existing file is never replaced, even one made meanwhile by
    /// another program. The file written, or nullopt with `error` saying why.
    static std::optional<std::filesystem::path> writeNew(const std::filesystem::path& folder, const std::string& name,
                                                         int width, int height, const std::vector<uint8_t>& rgb,
                                                         std::string& error);
};

} // namespace engine
