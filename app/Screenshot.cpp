#include "app/Screenshot.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <system_error>

// The writer's functions stay private to this file, so another copy of the library in the link
// (libstb) cannot clash with them.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace app {

void flipRows(std::vector<uint8_t>& pixels, int width, int height, int channels) {
    const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(channels);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(top)),
                         pixels.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(top + 1)),
                         pixels.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(bottom)));
}

bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error) {
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        error = "no picture to write";
        return false;
    }
    if (file.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    if (!stbi_write_png(file.string().c_str(), width, height, 3, rgb.data(), width * 3)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

bool saveBackBufferPng(const std::filesystem::path& file, int width, int height, std::string& error) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1); // rows of 3-byte pixels are not 4-byte aligned
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "reading the back buffer failed (GL error " + std::to_string(e) + ")";
        return false;
    }
    flipRows(pixels, width, height, 3);
    return writePng(file, width, height, pixels, error);
}

} // namespace app
