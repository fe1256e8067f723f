#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

/// Writes tightly packed RGB rows (top row first, as Renderer::readPixels gives them) as a PNG;
/// creates the file's folder. False with `error` set when there is no picture or the file cannot be
/// written.
bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error);

} // namespace app
