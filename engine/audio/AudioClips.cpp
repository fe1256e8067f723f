/*
 * Loads or synthesises clips and keeps one shared instance per asset path and per sound
 * description. Each request looks in the cache under the lock, makes the clip with the lock
 * released, then locks again to store it, so slow decoding does not hold up other threads. The try
 * functions hand errors back to the caller, while load and synthesize wrap them and log. Failures
 * are not cached, so a bad path or description is tried afresh on the next call.
 */
#include "engine/audio/AudioClips.h"
#include "engine/core/DataFile.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneFile.h"

#include <fstream>
#include <map>
#include <mutex>

namespace engine {
namespace {

// One mutex guards both maps. std::less<> lets a string_view be looked up without building a
// string. File keys are the path text as given, so two spellings of one path are two entries.
struct Cache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> files;  // by relative path
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> synths; // by description text
};

// Made on first use; C++ guarantees that the initialisation runs once even when several threads
// arrive together.
Cache& cache() {
    static Cache c;
    return c;
}

// Equal descriptions give equal text: object keys are sorted already, and 300 and 300.0 are one number.
nlohmann::json canonical(const nlohmann::json& j) {
    if (j.is_number()) return j.get<double>();
    if (j.is_array() || j.is_object()) {
        // Starts from a copy so that arrays stay arrays and objects keep their keys while each
        // value is replaced in place.
        nlohmann::json out = j;
        for (auto& item : out)
            item = canonical(item);
        return out;
    }
    return j;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

} // namespace

std::shared_ptr<const AudioClip> AudioClips::tryLoad(std::string_view relativePath, std::string& error,
                                                     std::string* errorPath) {
    {
        // The inner scope releases the lock before the file is read. Two threads may therefore
        // both decode the same new path; the insert at the end settles which clip stays.
        std::lock_guard lock(cache().mutex);
        if (auto it = cache().files.find(relativePath); it != cache().files.end()) return it->second;
    }
    const auto file = Assets::resolve(relativePath);
    if (!file) {
        error = "the clip path \"" + std::string(relativePath) + "\" is not a path inside the assets folder";
        return nullptr;
    }
    const std::string label = Assets::label(*file);
    std::shared_ptr<AudioClip> clip;
    if (endsWith(relativePath, ".json")) {
        std::string problem;
        const auto text = DataFile::read(*file, problem);
        if (!text) {
            error = label + ": " + problem;
            return nullptr;
        }
        nlohmann::json description;
        try {
            description = DataFile::parseJson(*text);
        } catch (const DataFile::Error& e) {
            error = label + ": " + e.what();
            return nullptr;
        }
        AudioSynth::Error e;
        clip = AudioSynth::synthesize(description, e);
        if (!clip) {
            error = label + ": " + e.text();
            // Filled just for descriptions that fail to synthesise; for other errors the caller's
            // string is left as it was.
            if (errorPath) *errorPath = e.path;
            return nullptr;
        }
    } else {
        std::string why;
        clip = AudioClip::loadFile(*file, why);
        if (!clip) {
            error = label + ": " + why;
            return nullptr;
        }
    }
    // Must come before the clip enters the cache, because from then on other threads may hold it.
    clip->setSource(std::string(relativePath), std::string(relativePath)); // saves as its file
    std::lock_guard lock(cache().mutex);
    // emplace keeps an entry that another thread added meanwhile, and returning the stored clip
    // instead of the local one gives both callers the same instance.
    auto [it, added] = cache().files.emplace(std::string(relativePath), std::move(clip));
    return it->second;
}

std::shared_ptr<const AudioClip> AudioClips::load(std::string_view relativePath) {
    std::string error;
    auto clip = tryLoad(relativePath, error);
    // Keyed by path, so a source that keeps asking for a broken file does not flood the log.
    if (!clip) Log::errorOnce("audio-clip:" + std::string(relativePath), "Audio: " + error);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClips::trySynthesize(const nlohmann::json& description,
                                                           AudioSynth::Error& error) {
    // The normalised text serves as the key alone; the synthesiser gets the description as
    // written. The clip in the cache thus comes from the first spelling that was stored.
    const std::string key = canonical(description).dump();
    {
        std::lock_guard lock(cache().mutex);
        if (auto it = cache().synths.find(key); it != cache().synths.end()) return it->second;
    }
    std::shared_ptr<const AudioClip> clip = AudioSynth::synthesize(description, error);
    if (!clip) return nullptr;
    std::lock_guard lock(cache().mutex);
    auto [it, added] = cache().synths.emplace(key, std::move(clip));
    return it->second;
}

std::shared_ptr<const AudioClip> AudioClips::synthesize(const nlohmann::json& description) {
    AudioSynth::Error error;
    auto clip = trySynthesize(description, error);
    if (!clip) Log::error("Audio: bad sound description: " + error.text());
    return clip;
}

// Drops the cache's references; a clip is freed once no source holds it. A later request for the
// same key makes a new instance, which compares unequal to the old one in AudioClipRef.
void AudioClips::clear() {
    std::lock_guard lock(cache().mutex);
    cache().files.clear();
    cache().synths.clear();
}

size_t AudioClips::cachedCount() {
    std::lock_guard lock(cache().mutex);
    return cache().files.size() + cache().synths.size();
}

} // namespace engine
