/*
 * Creates GL textures on first request and keeps them until release, so callers can ask every
 * frame. Pictures are cached by path and uploaded once, glyph atlases are cached by address and
 * uploaded again when they change, and a single white pixel stands in wherever no usable picture
 * exists. All of it issues GL calls, so a context must be current.
 */
#include "engine/render/TextureCache.h"

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/UiDrawList.h"

#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <vector>

namespace engine {

TextureRef TextureCache::white() {
    if (!white_.id) {
        const uint8_t pixel[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_.id);
        glBindTexture(GL_TEXTURE_2D, white_.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        // GL's default minifying filter expects mipmaps, and without them this texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        white_.width = white_.height = 1;
    }
    return white_;
}

TextureRef TextureCache::image(const std::string& path) {
    // An entry with id 0 is a remembered failure and gives white without touching the disk again.
    if (auto it = images_.find(path); it != images_.end()) return it->second.id ? it->second : white();
    TextureRef ref;
    const auto file = Assets::resolve(path);
    // This text stands when the path does not resolve, since nothing is read then.
    std::string problem = "not under the assets folder";
    const auto bytes = file ? DataFile::read(*file, problem) : std::nullopt;
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for four channels whatever the file has, which is why a row is w * 4 bytes
    // below.
    stbi_uc* pixels = bytes ? stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                                    static_cast<int>(bytes->size()), &w, &h, &channels, 4)
                            : nullptr;
    if (bytes && !pixels) problem = stbi_failure_reason();
    if (!pixels) {
        Log::error("Texture '" + path + "' cannot be read (" + problem + ")");
        images_.emplace(path, ref); // remembered, so the error is logged once
        return white();
    }
    // Bottom row first, so mesh uvs (v up) sample the picture upright.
    const size_t stride = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> flipped(stride * static_cast<size_t>(h));
    // For a height of 3, rows 0, 1, 2 are taken from picture rows 2, 1, 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels + stride * static_cast<size_t>(h - 1 - y), stride, flipped.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(y)));
    stbi_image_free(pixels);
    glGenTextures(1, &ref.id);
    glBindTexture(GL_TEXTURE_2D, ref.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // The minifying filter set next samples mipmaps, so they must exist.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    ref.width = w;
    ref.height = h;
    ref.flipV = true;
    images_.emplace(path, ref);
    return ref;
}

TextureRef TextureCache::atlas(const GlyphAtlas& atlas) {
    AtlasEntry& e = atlases_[&atlas];
    if (atlas.width <= 0 || atlas.height <= 0 ||
        atlas.pixels.size() < static_cast<size_t>(atlas.width) * static_cast<size_t>(atlas.height)) {
        Log::errorOnce("atlas-size", "A glyph atlas's pixels do not fill its size; its text is not drawn");
        return white();
    }
    // Uploads again on a new version or size only, so whoever edits the pixels in place must also
    // change the version.
    if (!e.texture.id || e.version != atlas.version || e.texture.width != atlas.width ||
        e.texture.height != atlas.height) {
        if (!e.texture.id) glGenTextures(1, &e.texture.id);
        glBindTexture(GL_TEXTURE_2D, e.texture.id);
        // Rows are one byte per pixel and tightly packed; with an alignment of 4, a row of 5 would
        // be read as 8 bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.pixels.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        e.texture.width = atlas.width;
        e.texture.height = atlas.height;
        e.texture.flipV = false;
        e.version = atlas.version;
    }
    return e.texture;
}

// Needs the context that owns the textures. References handed out earlier name deleted textures
// afterwards, but the cache itself is empty and fills again on the next request.
void TextureCache::release() {
    for (auto& [path, ref] : images_)
        if (ref.id) glDeleteTextures(1, &ref.id);
    for (auto& [atlas, e] : atlases_)
        if (e.texture.id) glDeleteTextures(1, &e.texture.id);
    if (white_.id) glDeleteTextures(1, &white_.id);
    images_.clear();
    atlases_.clear();
    white_ = {};
}

} // namespace engine
