/*
 * Loads a font file into memory and answers glyph and metric queries through stb_truetype. The
 * other methods read the parsed info_, so they rely on load having succeeded; load returns null
 * rather than a half-built font.
 */
#include "engine/ui/Font.h"
#include "engine/core/DataFile.h"

#include "engine/core/Log.h"

#include <fstream>
#include <iterator>
#include <stb/stb_truetype.h>

namespace engine {

// Defined here because unique_ptr needs the complete stbtt_fontinfo to delete it.
Font::~Font() = default;

std::shared_ptr<const Font> Font::load(const std::filesystem::path& file) {
    std::string problem;
    const auto text = DataFile::read(file, problem);
    if (!text) {
        Log::error("Font: cannot read " + file.string() + " (" + problem + ")");
        return nullptr;
    }
    // The constructor is private, so make_shared could not reach it.
    std::shared_ptr<Font> font(new Font());
    font->file_ = file;
    font->bytes_.assign(text->begin(), text->end());
    font->info_ = std::make_unique<stbtt_fontinfo>();
    // stb keeps this pointer instead of copying the data, so bytes_ must stay unchanged for as
    // long as info_ is used.
    const unsigned char* data = font->bytes_.data();
    const int offset = font->bytes_.empty() ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(font->info_.get(), data, offset)) {
        Log::error("Font: " + file.string() + " is not a TrueType font");
        return nullptr;
    }
    stbtt_GetFontVMetrics(font->info_.get(), &font->ascent_, &font->descent_, &font->lineGap_);
    return font;
}

int Font::glyphIndex(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(info_.get(), static_cast<int>(codepoint));
}

float Font::scaleForPixelSize(float pixelSize) const {
    return stbtt_ScaleForMappingEmToPixels(info_.get(), pixelSize);
}

int Font::advance(int glyph) const {
    int advance = 0;
    int leftBearing = 0;
    stbtt_GetGlyphHMetrics(info_.get(), glyph, &advance, &leftBearing);
    return advance;
}

int Font::kerning(int first, int second) const {
    return stbtt_GetGlyphKernAdvance(info_.get(), first, second);
}

} // namespace engine
