#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct stbtt_fontinfo;

namespace engine {

/// A TrueType font file held in memory, read-only once loaded. Sizes come from GlyphCache.
class Font {
  public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Reads and parses `file`; nullptr (and one logged error) when it cannot.
    static std::shared_ptr<const Font> load(const std::filesystem::path& file);

    const std::filesystem::path& file() const { return file_; }
    /// The font's glyph for `codepoint`; 0 (the missing-glyph box) when it has none.
    int glyphIndex(char32_t codepoint) const;
    /// Font units to pixels for an em of `pixelSize` pixels (a 32 px font: about 0.0156 for DejaVu).
    float scaleForPixelSize(float pixelSize) const;
    /// Ascent (up, positive), descent (down, negative) and line gap in font units.
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    int lineGap() const { return lineGap_; }
    /// Horizontal advance of `glyph` in font units.
    int advance(int glyph) const;
    /// Kerning between two glyphs in font units (usually negative or 0).
    int kerning(int first, int second) const;
    const stbtt_fontinfo& info() const { return *info_; }

  private:
    Font() = default;
    std::filesystem::path file_;
    std::vector<unsigned char> bytes_;
    std::unique_ptr<stbtt_fontinfo> info_;
    int ascent_ = 0;
    int descent_ = 0;
    int lineGap_ = 0;
};

} // namespace engine
