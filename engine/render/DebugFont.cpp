/*
 * Bakes a TrueType face into a one-byte-per-pixel atlas and turns strings into positioned quads
 * that sample it. shared() loads one face for the whole process; load() fills the atlas, glyph
 * table and metrics, which layout() and width() scale to the requested size. bakedHeight_ is set
 * only once a bake succeeds, and while it is zero layout() gives an empty run and width() gives 0.
 */
#include "engine/render/DebugFont.h"

#include "engine/core/Log.h"

#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

const DebugFont* DebugFont::shared() {
    static std::once_flag once;
    static std::unique_ptr<DebugFont> font;
    // A failed load leaves font null and is not retried, so later calls return nullptr without
    // reading the file again.
    std::call_once(once, [] {
        auto f = std::make_unique<DebugFont>();
        if (f->load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 32.0f)) font = std::move(f);
    });
    return font.get();
}

bool DebugFont::load(const std::string& ttfFile, float pixelHeight) {
    std::ifstream in(ttfFile, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty()) {
        Log::warning("Debug font " + ttfFile + " cannot be read (fonts-dejavu-core); the overlay has no text");
        return false;
    }
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        Log::warning("Debug font " + ttfFile + " is not a TrueType font");
        return false;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, pixelHeight);
    atlas_.width = 512;
    atlas_.height = 256;
    atlas_.pixels.assign(static_cast<size_t>(atlas_.width * atlas_.height), 0);
    stbtt_bakedchar baked[96];
    // The result is positive only when all 96 characters from code 32 on fit.
    if (stbtt_BakeFontBitmap(data.data(), 0, pixelHeight, atlas_.pixels.data(), atlas_.width, atlas_.height, 32, 96,
                             baked) <= 0) {
        Log::warning("Debug font " + ttfFile + " does not fit its atlas");
        return false;
    }
    const float iw = 1.0f / static_cast<float>(atlas_.width), ih = 1.0f / static_cast<float>(atlas_.height);
    for (size_t i = 0; i < 96; ++i) {
        const stbtt_bakedchar& b = baked[i];
        glyphs_[i] = {b.xoff, b.yoff, b.xoff + static_cast<float>(b.x1 - b.x0), b.yoff + static_cast<float>(b.y1 - b.y0),
                      static_cast<float>(b.x0) * iw, static_cast<float>(b.y0) * ih, static_cast<float>(b.x1) * iw,
                      static_cast<float>(b.y1) * ih, b.xadvance};
    }
    bakedHeight_ = pixelHeight;
    atlas_.version = 1;
    return true;
}

UiGlyphRun DebugFont::layout(std::string_view text, glm::vec2 topLeft, float size, glm::vec4 color) const {
    UiGlyphRun run;
    // The run points at this font's own atlas, so the font must outlive it.
    run.atlas = &atlas_;
    run.color = color;
    if (bakedHeight_ <= 0.0f) return run;
    // Baked at 32 and drawn at 16, s is 0.5, so an advance of 20 baked pixels moves the pen by 10.
    const float s = size / bakedHeight_;
    float x = topLeft.x;
    const float baseline = topLeft.y + ascent_ * s;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Text is read byte by byte: 'A' (65) uses entry 33, and bytes outside 32..127 become '?',
        // so a two-byte UTF-8 character shows as two question marks.
        const Baked& g = glyphs_[c >= 32 && c < 128 ? c - 32 : '?' - 32];
        // A glyph without width, such as the space, adds no quad but still advances the pen.
        if (g.x1 > g.x0)
            run.glyphs.push_back({{x + g.x0 * s, baseline + g.y0 * s}, {x + g.x1 * s, baseline + g.y1 * s}, {g.u0, g.v0, g.u1, g.v1}});
        x += g.advance * s;
    }
    return run;
}

float DebugFont::width(std::string_view text, float size) const {
    if (bakedHeight_ <= 0.0f) return 0.0f;
    float w = 0.0f;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        w += glyphs_[c >= 32 && c < 128 ? c - 32 : '?' - 32].advance;
    }
    return w * size / bakedHeight_;
}

} // namespace engine
