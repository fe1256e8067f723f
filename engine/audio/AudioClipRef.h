#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"

#include <memory>

namespace engine {

/// A clip held by a field (an AudioSource's clip, a sound-table record's clip). In a scene file it is an
/// asset path ("audio/click.wav", "audio/laugh.json"), an inline synthesis description
/// ({"wave": "saw", …}, see AudioSynth), or null; the clip is made when the field loads.
class AudioClipRef {
public:
    AudioClipRef() = default;
    AudioClipRef(std::nullptr_t) {}
    AudioClipRef(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}

    const std::shared_ptr<const AudioClip>& get() const { return clip_; }
    const AudioClip* operator->() const { return clip_.get(); }
    explicit operator bool() const { return clip_ != nullptr; }
    bool operator==(const AudioClipRef& other) const { return clip_ == other.clip_; }

    /// Saves as the clip's origin: its path, its description, or null for a clip made in code.
    Json toJson() const;
    /// Loads from a path, a description or null; throws DataError (with the path inside a
    /// description) when the clip cannot be made.
    static AudioClipRef fromJson(const Json& value);

private:
    std::shared_ptr<const AudioClip> clip_;
};

template <> struct FieldTraits<AudioClipRef> {
    static constexpr const char* name = "audioClip";
    static Json save(const AudioClipRef& v, ReferenceContext&) { return v.toJson(); }
    static void load(AudioClipRef& v, const Json& j, ReferenceContext&) { v = AudioClipRef::fromJson(j); }
};

} // namespace engine
