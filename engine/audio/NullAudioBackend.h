#pragma once

#include "engine/audio/AudioBackend.h"

#include <map>

namespace engine {

/// No sound: tracks what plays and where each voice is, advancing positions by real frame time, so
/// headless runs and tests see the same playing state a device would give.
class NullAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    Voice start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) override;
    void update(Voice voice, const VoiceParams& params) override;
    void setPaused(Voice voice, bool paused) override;
    void stop(Voice voice) override;
    bool isAlive(Voice voice) const override;
    double position(Voice voice) const override;
    void seek(Voice voice, double seconds) override;
    void advance(double seconds, double now) override;
    size_t voiceCount() const override { return voices_.size(); }

protected:
    struct VoiceState {
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        double frame = 0.0; // position in clip frames
        bool paused = false;
    };
    /// Ordered by id (start order), so mixing sums in a fixed order.
    std::map<Voice, VoiceState> voices_;

private:
    Voice lastId_ = 0;
};

} // namespace engine
