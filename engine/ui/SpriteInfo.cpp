/*
 * Finds a picture's pixel size from its header without decoding the pixels, and keeps the answer,
 * failures included, in a map keyed by path.
 */
#include "engine/ui/SpriteInfo.h"

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneFile.h"

#include <map>
#include <stb/stb_image.h>

namespace engine {

std::optional<glm::ivec2> SpriteInfo::pixelSize(const std::string& path) {
    if (path.empty() || path.rfind("rt:", 0) == 0) return std::nullopt;
    // Entries are never removed, so a path keeps its first answer for the rest of the process,
    // which is also why a failure is logged just once.
    static std::map<std::string, std::optional<glm::ivec2>> known;
    auto it = known.find(path);
    if (it != known.end()) return it->second;
    std::optional<glm::ivec2> size;
    std::string problem;
    const auto file = Assets::resolve(path);
    if (const auto bytes = file ? DataFile::read(*file, problem) : std::nullopt) {
        int w = 0, h = 0, channels = 0;
        if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), static_cast<int>(bytes->size()), &w,
                                  &h, &channels) &&
            w > 0 && h > 0)
            size = glm::ivec2(w, h);
    }
    if (!size)
        Log::warning("Image: cannot read the size of the sprite \"" + path + "\"; drawing it stretched");
    known.emplace(path, size);
    return size;
}

} // namespace engine
