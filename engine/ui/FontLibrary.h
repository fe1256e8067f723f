#pragma once

#include "engine/ui/Font.h"
#include "engine/ui/GlyphCache.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace engine {

/// The fonts and glyph caches of the process (fonts are read-only, so every World shares them).
class FontLibrary {
  public:
    static constexpr const char* kDefaultRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kDefaultBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    static FontLibrary& instance();

    /// The font a Text names: empty for the default sans (DejaVu Sans, its bold face when `bold`), else
    /// a path under the asset root ("fonts/round.ttf") or an absolute path. A font that cannot be read
    /// logs one error and falls back to the default; nullptr only when the default is missing too.
    std::shared_ptr<const Font> font(const std::string& name, bool bold);
    /// The glyph cache of `font` at `pixelSize` px, made on first use.
    std::shared_ptr<GlyphCache> glyphs(const std::shared_ptr<const Font>& font, int pixelSize);
    size_t glyphCacheCount() const { return caches_.size(); }

  private:
    std::shared_ptr<const Font> loadOnce(const std::string& path);

    std::map<std::string, std::shared_ptr<const Font>> fonts_; // by path; null when it could not be read
    std::map<std::pair<const Font*, int>, std::shared_ptr<GlyphCache>> caches_;
};

} // namespace engine
