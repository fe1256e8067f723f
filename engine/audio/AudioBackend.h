#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>

namespace engine {

/// How one voice plays: everything here may change while it plays.
struct VoiceParams {
    float gain = 1.0f;  ///< linear, source volume × mixer gains; may exceed 1 (+20 dB groups)
    float pitch = 1.0f; ///< playback rate factor, > 0
    bool loop = false;
};

/// Where voices sound: an OpenAL device, nothing (null), or a WAV file. A voice is one clip playing
/// from its start; the AudioSystem owns the backend and drives it once a frame.
class AudioBackend {
public:
    using Voice = uint32_t; ///< 0 = no voice; ids are never reused

    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    /// Starts `clip` from its beginning; 0 when no voice can be had (an empty clip, too many voices).
    virtual Voice start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) = 0;
    virtual void update(Voice voice, const VoiceParams& params) = 0;
    virtual void setPaused(Voice voice, bool paused) = 0;
    virtual void stop(Voice voice) = 0;
    /// True from start until stop, or until a voice that does not loop has played to its end. A paused
    /// voice is alive.
    virtual bool isAlive(Voice voice) const = 0;
    /// Seconds into the clip (wrapping when looped); 0 for a voice that is not alive.
    virtual double position(Voice voice) const = 0;
    virtual void seek(Voice voice, double seconds) = 0;
    /// Called once a frame with the frame's real (unscaled) seconds and the real time since start:
    /// moves voices on (null, wave) or collects finished ones (OpenAL).
    virtual void advance(double seconds, double now) = 0;
    /// Voices alive now.
    virtual size_t voiceCount() const = 0;
};

} // namespace engine
