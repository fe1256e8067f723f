#pragma once

#include "engine/ui/GlyphCache.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace engine {

/// Lays out text in a box at one pixel size: lines broken at spaces (or inside a word longer than the
/// line), aligned in the box, glyphs placed on whole pixels. All positions are pixels from the box's
/// top-left corner, y down.
class TextLayout {
  public:
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Upper, Middle, Lower };

    struct Settings {
        glm::vec2 box{0.0f}; ///< pixels
        HAlign hAlign = HAlign::Center;
        VAlign vAlign = VAlign::Middle;
        bool wrap = true;      ///< break lines at the box width
        bool truncate = false; ///< drop lines that end below the box
        float lineSpacing = 1.0f;
    };
    struct Line {
        size_t begin = 0, end = 0; ///< code point range, the break's space left out
        float width = 0.0f;        ///< pixels
    };
    struct Glyph {
        glm::vec2 min{0.0f}, max{0.0f}; ///< pixels from the box's top-left
        glm::vec4 atlasPixels{0.0f};    ///< x0, y0, x1, y1 of the bitmap in the atlas, in pixels
    };
    struct Result {
        std::vector<Line> lines;
        std::vector<Glyph> glyphs;
        glm::vec2 caretTop{0.0f}; ///< where a caret after the last character starts
        float caretHeight = 0.0f;
        float lineHeight = 0.0f;
    };

    /// Line height in pixels: ascent, descent and gap, times `lineSpacing`.
    static float lineHeight(const GlyphCache& glyphs, float lineSpacing);
    /// Breaks `text` into lines no wider than `maxWidth` when `wrap` (explicit '\n' always breaks).
    static std::vector<Line> breakLines(GlyphCache& glyphs, const std::u32string& text, float maxWidth,
                                        bool wrap);
    /// True when the broken lines fit the box (height, and width when lines do not wrap).
    static bool fits(GlyphCache& glyphs, const std::u32string& text, const Settings& settings);
    /// Lines, glyph quads (rasterising the glyphs) and caret of `text` in the box.
    static Result layout(GlyphCache& glyphs, const std::u32string& text, const Settings& settings);
};

} // namespace engine
