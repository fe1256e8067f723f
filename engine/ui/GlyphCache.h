#pragma once

#include "engine/ui/Font.h"
#include "engine/ui/UiDrawList.h"

#include <memory>
#include <unordered_map>

namespace engine {

/// One font at one pixel size: glyph metrics, and the glyphs drawn so far rasterised into a CPU
/// GlyphAtlas (8-bit coverage) that grows as new characters appear.
class GlyphCache {
  public:
    struct Glyph {
        int index = 0;        ///< the font's glyph number
        float advance = 0.0f; ///< pixels
        bool rasterised = false;
        bool drawable = false;              ///< has pixels in the atlas (spaces have none)
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0; ///< bitmap box from the pen on the baseline, pixels, y down
        int atlasX = 0, atlasY = 0;         ///< top-left of the bitmap in the atlas
    };

    /// `pixelSize` is the em size in window pixels (clamped to 1..512).
    GlyphCache(std::shared_ptr<const Font> font, int pixelSize);

    const Font& font() const { return *font_; }
    int pixelSize() const { return pixelSize_; }
    float ascent() const { return ascent_; }   ///< pixels above the baseline
    float descent() const { return descent_; } ///< pixels below the baseline (negative)
    float lineGap() const { return lineGap_; }

    /// Metrics of `codepoint` without rasterising it.
    const Glyph& metrics(char32_t codepoint);
    /// The glyph with its bitmap in the atlas (rasterised on first use).
    const Glyph& rasterised(char32_t codepoint);
    /// Extra advance between two glyphs, in pixels.
    float kerning(const Glyph& first, const Glyph& second) const;
    const GlyphAtlas& atlas() const { return atlas_; }

  private:
    bool place(int width, int height, int& x, int& y);
    void grow();

    std::shared_ptr<const Font> font_;
    int pixelSize_;
    float scale_;
    float ascent_, descent_, lineGap_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    GlyphAtlas atlas_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    bool full_ = false;
};

} // namespace engine
