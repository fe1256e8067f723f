/*
 * Encodes RGB pixels to PNG in memory with stb_image_write, then writes the bytes under the first
 * free numbered name. Encoding comes before any disk access, so a picture that cannot be encoded
 * leaves no folder or file behind.
 */
#include "engine/platform/PngFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

// Private to this file, so another copy of the writer in the link cannot clash with it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {
namespace {

// The callback for stb: context is the vector whose address encode passes, and each call adds its
// bytes at the end.
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

constexpr int kMaxNumbered = 999;

} // namespace

std::vector<uint8_t> PngFile::encode(int width, int height, const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> png;
    // The signs are tested first, since a negative int cast to size_t would become huge. A 2 by 2
    // picture needs exactly 12 bytes.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
        return png;
    if (!stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3)) png.clear();
    return png;
}

std::optional<std::filesystem::path> PngFile::writeNew(const std::filesystem::path& folder, const std::string& name,
                                                       int width, int height, const std::vector<uint8_t>& rgb,
                                                       std::string& error) {
    const std::vector<uint8_t> png = encode(width, height, rgb);
    if (png.empty()) {
        error = "no picture to write";
        return std::nullopt;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // An existing folder is not an error, so ec is tested rather than the return value.
    if (ec) {
        error = "cannot create " + folder.string() + ": " + ec.message();
        return std::nullopt;
    }
    for (int n = 1; n <= kMaxNumbered; ++n) {
        const std::filesystem::path file =
            folder / (n == 1 ? name + ".png" : name + " (" + std::to_string(n) + ").png");
        // "x": the open fails on an existing file instead of emptying it.
        std::FILE* out = std::fopen(file.string().c_str(), "wbx");
        if (!out) {
            // Only a taken name moves on to the next number; any other error ends the search.
            if (errno == EEXIST) continue;
            error = "cannot write " + file.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
        const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
        // The close comes first in the test so that it runs even after a short write. Buffered
        // bytes may fail to reach the disk only here, so its result counts too.
        if (std::fclose(out) != 0 || !written) {
            error = "cannot write " + file.string() + ": " + std::strerror(errno);
            std::filesystem::remove(file, ec);
            return std::nullopt;
        }
        return file;
    }
    error = "too many photos named " + name + " in " + folder.string();
    return std::nullopt;
}

} // namespace engine
