#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSynth.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// Where clips come from: asset files under Assets::root and synthesis descriptions, each made once
/// per process and shared (synthesised clips are cached by their description, so the same description
/// written in two places is one clip). Safe to call from any thread.
class AudioClips {
public:
    /// The clip in asset file `relativePath`: .wav (PCM), .ogg (Vorbis) or .json (a synthesis
    /// description, see AudioSynth). Null when it cannot be read, with one logged error naming the file.
    static std::shared_ptr<const AudioClip> load(std::string_view relativePath);
    /// The same without logging: `error` gets the reason ("assets/audio/x.wav: no data chunk") and, for a
    /// bad description, `errorPath` the JSON path inside it.
    static std::shared_ptr<const AudioClip> tryLoad(std::string_view relativePath, std::string& error,
                                                    std::string* errorPath = nullptr);
    /// The clip `description` makes; null with one logged error when the description is bad.
    static std::shared_ptr<const AudioClip> synthesize(const nlohmann::json& description);
    static std::shared_ptr<const AudioClip> trySynthesize(const nlohmann::json& description,
                                                          AudioSynth::Error& error);

    /// Forgets every cached clip (sources keep the ones they hold).
    static void clear();
    static size_t cachedCount();
};

} // namespace engine
