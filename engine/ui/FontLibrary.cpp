#include "engine/ui/FontLibrary.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneFile.h"

namespace engine {
namespace {

// Sizes nobody draws any more are dropped past this many caches (a window being resized makes many).
constexpr size_t kCacheSoftLimit = 48;

} // namespace

FontLibrary& FontLibrary::instance() {
    static FontLibrary library;
    return library;
}

std::shared_ptr<const Font> FontLibrary::loadOnce(const std::string& path) {
    auto it = fonts_.find(path);
    if (it != fonts_.end()) return it->second;
    auto font = Font::load(path);
    // A null result is stored as well, so an unreadable file is tried and logged once, not at
    // every lookup.
    fonts_.emplace(path, font);
    return font;
}

std::shared_ptr<const Font> FontLibrary::font(const std::string& name, bool bold) {
    const std::string fallback = bold ? kDefaultBold : kDefaultRegular;
    if (!name.empty()) {
        // Named by data, so only under the assets folder; the defaults are the engine's own.
        auto resolved = name == kDefaultRegular || name == kDefaultBold ? std::optional<std::filesystem::path>(name)
                                                                         : Assets::resolve(name);
        if (!resolved) {
            Log::errorOnce("font-path:" + name,
                           "Text: the font \"" + name + "\" is not a path under the assets folder; using the default");
            return loadOnce(fallback);
        }
        if (auto found = loadOnce(resolved->string())) return found;
    }
    if (auto found = loadOnce(fallback)) return found;
    // Without the bold face, the regular one still reads.
    return bold ? loadOnce(kDefaultRegular) : nullptr;
}

std::shared_ptr<GlyphCache> FontLibrary::glyphs(const std::shared_ptr<const Font>& font, int pixelSize) {
    // The raw pointer is a sound key because the cache stored under it owns a reference to the
    // font, so the address cannot be reused while the entry exists.
    const auto key = std::make_pair(font.get(), pixelSize);
    auto it = caches_.find(key);
    if (it != caches_.end()) return it->second;
    // A use count of 1 means only this map holds the cache. Caches still held elsewhere stay, so
    // the map can grow past the limit.
    if (caches_.size() >= kCacheSoftLimit)
        std::erase_if(caches_, [](const auto& entry) { return entry.second.use_count() == 1; });
    auto cache = std::make_shared<GlyphCache>(font, pixelSize);
    caches_.emplace(key, cache);
    return cache;
}

} // namespace engine
