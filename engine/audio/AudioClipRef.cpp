/*
 * Turns a field's JSON into a shared clip and back: a string goes through AudioClips as a path, an
 * object as a sound description, and null gives an empty reference.
 */
#include "engine/audio/AudioClipRef.h"

#include "engine/audio/AudioClips.h"

namespace engine {

Json AudioClipRef::toJson() const {
    // An empty reference and a clip without an origin both save as null.
    return clip_ ? clip_->origin() : Json(nullptr);
}

AudioClipRef AudioClipRef::fromJson(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_string()) {
        std::string error;
        auto clip = AudioClips::tryLoad(value.get<std::string>(), error);
        if (!clip) throw DataError(error);
        return AudioClipRef(std::move(clip));
    }
    if (value.is_object()) {
        AudioSynth::Error error;
        auto clip = AudioClips::trySynthesize(value, error);
        if (!clip) throw DataError(error.message, error.path);
        return AudioClipRef(std::move(clip));
    }
    detail::throwShape("a clip path, a sound description or null", value);
}

} // namespace engine
