#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace engine {

struct GlyphAtlas;

/// A GL texture as the passes use it. `flipV`: its first row is the picture's bottom, so a UI uv
/// (v down from the top) samples 1 − v.
struct TextureRef {
    unsigned int id = 0;
    int width = 0;
    int height = 0;
    bool flipV = false;
};

/// GL textures of pictures under the assets folder (read with stb_image, mipmapped) and of the UI's
/// glyph atlases. Needs a current context; release() frees everything while it still is.
class TextureCache {
public:
    /// The picture at asset path `path`, loaded on first use; the white texture when it cannot be
    /// read (one logged error per path).
    TextureRef image(const std::string& path);
    /// A 1×1 white texture, for surfaces without a picture.
    TextureRef white();
    /// The atlas as a one-channel texture, uploaded again whenever its version changes.
    TextureRef atlas(const GlyphAtlas& atlas);
    void release();

private:
    std::map<std::string, TextureRef> images_;
    struct AtlasEntry {
        TextureRef texture;
        uint64_t version = 0;
    };
    std::map<const GlyphAtlas*, AtlasEntry> atlases_;
    TextureRef white_;
};

} // namespace engine
