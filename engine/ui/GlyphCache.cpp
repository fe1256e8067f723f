#include "engine/ui/GlyphCache.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <stb/stb_truetype.h>

namespace engine {
namespace {

constexpr int kAtlasWidth = 512;
constexpr int kFirstHeight = 128;
constexpr int kMaxHeight = 4096;
constexpr int kPadding = 1; // keeps bilinear sampling from bleeding into the neighbour

// Unique across every atlas ever made, so a renderer that keys textures by atlas address never mistakes
// a new atlas for an old one at the same address.
uint64_t nextAtlasVersion() {
    static uint64_t version = 0;
    return ++version;
}

} // namespace

GlyphCache::GlyphCache(std::shared_ptr<const Font> font, int pixelSize)
    : font_(std::move(font)), pixelSize_(std::clamp(pixelSize, 1, 512)) {
    scale_ = font_->scaleForPixelSize(static_cast<float>(pixelSize_));
    ascent_ = static_cast<float>(font_->ascent()) * scale_;
    descent_ = static_cast<float>(font_->descent()) * scale_;
    lineGap_ = static_cast<float>(font_->lineGap()) * scale_;
    atlas_.width = kAtlasWidth;
    atlas_.height = kFirstHeight;
    atlas_.pixels.assign(static_cast<size_t>(atlas_.width) * static_cast<size_t>(atlas_.height), 0);
    atlas_.version = nextAtlasVersion();
}

const GlyphCache::Glyph& GlyphCache::metrics(char32_t codepoint) {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    g.index = font_->glyphIndex(codepoint);
    g.advance = static_cast<float>(font_->advance(g.index)) * scale_;
    return glyphs_.emplace(codepoint, g).first->second;
}

const GlyphCache::Glyph& GlyphCache::rasterised(char32_t codepoint) {
    metrics(codepoint);
    Glyph& g = glyphs_.find(codepoint)->second;
    if (g.rasterised) return g;
    g.rasterised = true;
    stbtt_GetGlyphBitmapBox(&font_->info(), g.index, scale_, scale_, &g.x0, &g.y0, &g.x1, &g.y1);
    const int w = g.x1 - g.x0;
    const int h = g.y1 - g.y0;
    if (w <= 0 || h <= 0) return g;
    if (!place(w, h, g.atlasX, g.atlasY)) return g;
    unsigned char* out = atlas_.pixels.data() +
                         static_cast<size_t>(g.atlasY) * static_cast<size_t>(atlas_.width) +
                         static_cast<size_t>(g.atlasX);
    stbtt_MakeGlyphBitmap(&font_->info(), out, w, h, atlas_.width, scale_, scale_, g.index);
    g.drawable = true;
    atlas_.version = nextAtlasVersion();
    return g;
}

float GlyphCache::kerning(const Glyph& first, const Glyph& second) const {
    return static_cast<float>(font_->kerning(first.index, second.index)) * scale_;
}

// Shelf packing: glyphs go left to right in rows as tall as the tallest glyph of the row.
bool GlyphCache::place(int width, int height, int& x, int& y) {
    if (full_ || width + 2 * kPadding > atlas_.width) return false;
    if (shelfX_ + width + kPadding > atlas_.width) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = kPadding;
        shelfHeight_ = 0;
    }
    while (shelfY_ + height + kPadding > atlas_.height) {
        if (atlas_.height >= kMaxHeight) {
            full_ = true;
            Log::warning("Text: the glyph atlas of " + font_->file().filename().string() + " at " +
                         std::to_string(pixelSize_) + " px is full; further characters are not drawn");
            return false;
        }
        grow();
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

// Rows stay where they are, so glyphs placed before keep their pixel positions.
void GlyphCache::grow() {
    atlas_.height *= 2;
    atlas_.pixels.resize(static_cast<size_t>(atlas_.width) * static_cast<size_t>(atlas_.height), 0);
}

} // namespace engine
