/*
 * Encodes the picture in memory before touching the disk, so pixels that give no PNG leave an
 * existing file as it was.
 */
#include "app/Screenshot.h"

#include "engine/platform/PngFile.h"

#include <fstream>
#include <system_error>

namespace app {

bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error) {
    const std::vector<uint8_t> png = engine::PngFile::encode(width, height, rgb);
    if (width <= 0 || height <= 0 || png.empty()) {
        error = "no picture to write";
        return false;
    }
    if (file.has_parent_path()) {
        std::error_code ec;
        // With an error code this does not throw; if the folder is still missing, the open below
        // fails instead.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Catches a failed open or write too, because the stream keeps its error state until this
    // test.
    if (!out.flush()) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace app
