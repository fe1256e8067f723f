/*
 * Simulates playback with a table of voices and no sound output. start hands out an id, the other
 * calls look it up and quietly ignore one that is gone, and advance moves unpaused voices through
 * their clips and drops those that finish. Positions are kept in fractional clip frames and become
 * seconds only at the interface.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioBackend::Voice NullAudioBackend::start(std::shared_ptr<const AudioClip> clip,
                                            const VoiceParams& params) {
    // Ids begin at 1, so 0 can mean that nothing started. Refusing empty clips also keeps a zero
    // divisor out of the fmod in advance.
    if (!clip || clip->frames() == 0) return 0;
    const Voice id = ++lastId_;
    voices_[id] = VoiceState{std::move(clip), params, 0.0, false};
    return id;
}

void NullAudioBackend::update(Voice voice, const VoiceParams& params) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.params = params;
}

void NullAudioBackend::setPaused(Voice voice, bool paused) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

void NullAudioBackend::stop(Voice voice) {
    voices_.erase(voice);
}

bool NullAudioBackend::isAlive(Voice voice) const {
    return voices_.count(voice) != 0;
}

double NullAudioBackend::position(Voice voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0 : it->second.frame / it->second.clip->sampleRate();
}

void NullAudioBackend::seek(Voice voice, double seconds) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    const double frames = static_cast<double>(it->second.clip->frames());
    it->second.frame = std::clamp(seconds * it->second.clip->sampleRate(), 0.0, frames);
}

void NullAudioBackend::advance(double seconds, double) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        VoiceState& v = it->second;
        if (!v.paused) {
            const double frames = static_cast<double>(v.clip->frames());
            // Half a second at pitch 2 on a 44100 Hz clip moves 44100 frames.
            v.frame += seconds * v.params.pitch * v.clip->sampleRate();
            if (v.frame >= frames) {
                if (!v.params.loop) {
                    it = voices_.erase(it);
                    continue;
                }
                // The overshoot is kept: frame 2300 of a 1000-frame loop becomes 300.
                v.frame = std::fmod(v.frame, frames);
            }
        }
        ++it;
    }
}

} // namespace engine
