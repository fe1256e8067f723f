#pragma once

#include "engine/ui/UiDrawList.h"

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>

namespace engine {

/// A small text face for the renderer's own overlay (F3 frame figures), test scenes and benchmarks:
/// printable ASCII baked once into a GlyphAtlas with stb_truetype. The game's labels come from the
/// UI toolkit, not from here.
class DebugFont {
public:
    /// The shared face (DejaVu Sans Bold from fonts-dejavu-core), baked on first use; nullptr when
    /// the font file is missing (logged once).
    static const DebugFont* shared();

    /// Bakes `ttfFile` at `pixelHeight`; false (logged) when it cannot be read or does not fit.
    bool load(const std::string& ttfFile, float pixelHeight);
    const GlyphAtlas& atlas() const { return atlas_; }
    /// Glyphs of `text` with its top left at `topLeft` (window pixels), `size` pixels tall.
    UiGlyphRun layout(std::string_view text, glm::vec2 topLeft, float size, glm::vec4 color) const;
    /// Width in pixels of `text` at `size`.
    float width(std::string_view text, float size) const;

private:
    struct Baked {
        float x0, y0, x1, y1; ///< pixels from the pen on the baseline, at the baked height
        float u0, v0, u1, v1;
        float advance;
    };
    GlyphAtlas atlas_;
    std::array<Baked, 96> glyphs_{};
    float bakedHeight_ = 0.0f;
    float ascent_ = 0.0f; ///< pixels above the baseline, at the baked height
};

} // namespace engine
