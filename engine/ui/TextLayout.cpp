/*
 * Breaks code points into lines and places their glyphs in a box. breakLines is the shared base:
 * fits uses it to judge a size from metrics alone, and layout uses it again before rasterising the
 * glyphs it places, so both see the same breaks for the same settings. The class keeps no state of
 * its own; glyph data lives in the GlyphCache that is passed in.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kFitSlack = 0.5f; // pixels: rounding must not push text that fits into the next size down

// Other space characters, such as the no-break space, hold their neighbours together.
bool breaksAfter(char32_t c) {
    return c == U' ' || c == U'\t';
}

float measure(GlyphCache& glyphs, const std::u32string& text, size_t begin, size_t end) {
    float width = 0.0f;
    // Points into the cache, so the references it returns must stay valid while further characters
    // are looked up. The first character gets no kerning, which makes the width independent of
    // what stood before the range.
    const GlyphCache::Glyph* previous = nullptr;
    for (size_t i = begin; i < end; ++i) {
        const auto& g = glyphs.metrics(text[i]);
        if (previous) width += glyphs.kerning(*previous, g);
        width += g.advance;
        previous = &g;
    }
    return width;
}

} // namespace

float TextLayout::lineHeight(const GlyphCache& glyphs, float lineSpacing) {
    // Ascent 30, descent -8 and gap 2 give 40, and a spacing of 1.5 makes that 60. A negative
    // spacing counts as 0, so lines never run upwards.
    return (glyphs.ascent() - glyphs.descent() + glyphs.lineGap()) * std::max(lineSpacing, 0.0f);
}

std::vector<TextLayout::Line> TextLayout::breakLines(GlyphCache& glyphs, const std::u32string& text,
                                                     float maxWidth, bool wrap) {
    std::vector<Line> lines;
    size_t start = 0;
    // One round per paragraph, each adding at least one line: empty text gives one empty line, and
    // a text ending in a newline gets an empty last line. The result is therefore never empty,
    // which fits needs for its size() - 1.
    while (true) {
        size_t newline = text.find(U'\n', start);
        const size_t paragraphEnd = newline == std::u32string::npos ? text.size() : newline;
        // Greedy: take characters while they fit; on overflow go back to the last space, or cut the
        // word when the line has no space in it.
        size_t lineStart = start;
        while (true) {
            float width = 0.0f;
            size_t lastBreak = std::u32string::npos;
            const GlyphCache::Glyph* previous = nullptr;
            size_t i = lineStart;
            for (; i < paragraphEnd; ++i) {
                const auto& g = glyphs.metrics(text[i]);
                const float added = g.advance + (previous ? glyphs.kerning(*previous, g) : 0.0f);
                // A space never overflows but hangs past the edge, so the overflow is found at the
                // first character of the next word.
                const bool overflow = wrap && width + added > maxWidth + kFitSlack && !breaksAfter(text[i]);
                // The first character is taken however narrow the box is. Without this a line
                // could stay empty and the loop would never move on.
                if (overflow && i > lineStart) break;
                if (breaksAfter(text[i])) lastBreak = i;
                width += added;
                previous = &g;
            }
            if (i >= paragraphEnd) {
                lines.push_back({lineStart, paragraphEnd, measure(glyphs, text, lineStart, paragraphEnd)});
                break;
            }
            size_t cut = i;
            size_t resume = i;
            // In "aaa bbb" with the overflow at index 5, the space at 3 ends the line and the next
            // one starts at 4. With no space both stay 5 and the word is split there. A space at
            // the very start does not count, as cutting there would leave an empty line.
            if (lastBreak != std::u32string::npos && lastBreak > lineStart) {
                cut = lastBreak;
                resume = lastBreak;
                while (resume < paragraphEnd && breaksAfter(text[resume]))
                    ++resume;
            }
            // Trailing spaces of a broken line take no room.
            size_t visibleEnd = cut;
            while (visibleEnd > lineStart && breaksAfter(text[visibleEnd - 1]))
                --visibleEnd;
            // Measured again because width also counts the characters after the cut.
            lines.push_back({lineStart, visibleEnd, measure(glyphs, text, lineStart, visibleEnd)});
            lineStart = resume;
            if (lineStart >= paragraphEnd) break;
        }
        if (newline == std::u32string::npos) break;
        start = newline + 1;
    }
    return lines;
}

bool TextLayout::fits(GlyphCache& glyphs, const std::u32string& text, const Settings& settings) {
    const auto lines = breakLines(glyphs, text, settings.box.x, settings.wrap);
    // The last line needs only the font's own height: three lines take two line heights plus
    // ascent minus descent.
    const float height = static_cast<float>(lines.size() - 1) * lineHeight(glyphs, settings.lineSpacing) +
                         glyphs.ascent() - glyphs.descent();
    if (height > settings.box.y + kFitSlack) return false;
    // Catches unwrapped lines and single characters wider than the box. A word that wrapping had
    // to split still counts as fitting.
    for (const auto& line : lines)
        if (line.width > settings.box.x + kFitSlack) return false;
    return true;
}

TextLayout::Result TextLayout::layout(GlyphCache& glyphs, const std::u32string& text,
                                      const Settings& settings) {
    Result out;
    out.lines = breakLines(glyphs, text, settings.box.x, settings.wrap);
    out.lineHeight = lineHeight(glyphs, settings.lineSpacing);
    const float fontHeight = glyphs.ascent() - glyphs.descent();
    if (settings.truncate) {
        // With line height 40, font height 38 and box height 100, the lines end at 38, 78 and 118,
        // so two are kept. A box lower than one line keeps none.
        size_t keep = 0;
        while (keep < out.lines.size() &&
               static_cast<float>(keep) * out.lineHeight + fontHeight <= settings.box.y + kFitSlack)
            ++keep;
        out.lines.resize(keep);
    }
    // No lines count as one, so the caret is aligned as if a line were there and count - 1 cannot
    // wrap around.
    const size_t count = std::max<size_t>(out.lines.size(), 1);
    const float blockHeight = static_cast<float>(count - 1) * out.lineHeight + fontHeight;
    float top = 0.0f;
    // A block taller than the box gives a negative top and sticks out equally above and below.
    if (settings.vAlign == VAlign::Middle) top = (settings.box.y - blockHeight) * 0.5f;
    if (settings.vAlign == VAlign::Lower) top = settings.box.y - blockHeight;

    auto lineX = [&](float width) {
        if (settings.hAlign == HAlign::Center) return (settings.box.x - width) * 0.5f;
        if (settings.hAlign == HAlign::Right) return settings.box.x - width;
        return 0.0f;
    };

    // Stands when no line is kept; otherwise each line below moves the caret to its own end, and
    // the last one wins.
    out.caretTop = {lineX(0.0f), std::round(top)};
    out.caretHeight = fontHeight;
    for (size_t n = 0; n < out.lines.size(); ++n) {
        const Line& line = out.lines[n];
        // Rounded for each line from the exact top, so rounding errors do not add up down the
        // block.
        const float baseline = std::round(top + static_cast<float>(n) * out.lineHeight + glyphs.ascent());
        float pen = lineX(line.width);
        const GlyphCache::Glyph* previous = nullptr;
        for (size_t i = line.begin; i < line.end; ++i) {
            const auto& g = glyphs.rasterised(text[i]);
            if (previous) pen += glyphs.kerning(*previous, g);
            // A glyph with nothing to draw, such as a space, still moves the pen below.
            if (g.drawable) {
                Glyph q;
                // Only the drawn position is rounded while the pen keeps its fraction: with
                // advances of 10.4 the glyphs start at 0, 10 and 21.
                const float x = std::round(pen) + static_cast<float>(g.x0);
                const float y = baseline + static_cast<float>(g.y0);
                q.min = {x, y};
                q.max = {x + static_cast<float>(g.x1 - g.x0), y + static_cast<float>(g.y1 - g.y0)};
                q.atlasPixels = {static_cast<float>(g.atlasX), static_cast<float>(g.atlasY),
                                 static_cast<float>(g.atlasX + g.x1 - g.x0),
                                 static_cast<float>(g.atlasY + g.y1 - g.y0)};
                out.glyphs.push_back(q);
            }
            pen += g.advance;
            previous = &g;
        }
        out.caretTop = {std::round(pen), baseline - glyphs.ascent()};
    }
    return out;
}

} // namespace engine
