/*
 * Renders the voices into a WAV file by catching up with the clock. advance compares the frames
 * already written with the frames due at `now`, and mix produces just the difference, moving
 * unpaused voices as it reads them. Mixing therefore replaces the base class's own stepping, which
 * runs only when the file is not open.
 */
#include "engine/audio/WaveAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {

WaveAudioBackend::WaveAudioBackend(const std::filesystem::path& file, std::string& error) {
    writer_.open(file, kSampleRate, 2, error);
}

void WaveAudioBackend::advance(double seconds, double now) {
    if (!writer_.isOpen()) return NullAudioBackend::advance(seconds, now);
    // Rounding the total keeps errors from piling up: 7 ms steps reach 309, 617 and 926 frames, so
    // the chunks are 309, 308 and 309.
    const auto target = static_cast<size_t>(std::max<long long>(0, std::llround(now * kSampleRate)));
    if (!started_) {
        // Made part-way through a run: the time before this frame was silent.
        started_ = true;
        // A first call at 2.0 s with a 0.5 s step writes 66150 silent frames and then mixes 22050.
        const auto before =
            static_cast<size_t>(std::max<long long>(0, std::llround((now - seconds) * kSampleRate)));
        if (before > writer_.framesWritten()) writer_.appendSilence(before - writer_.framesWritten());
    }
    if (target > writer_.framesWritten()) mix(target - writer_.framesWritten());
}

void WaveAudioBackend::mix(size_t frames) {
    mixBuffer_.assign(frames * 2, 0.0f);
    for (auto it = voices_.begin(); it != voices_.end();) {
        VoiceState& v = it->second;
        if (v.paused) {
            ++it;
            continue;
        }
        const AudioClip& clip = *v.clip;
        const size_t length = clip.frames();
        // Clip frames per output frame: a 22050 Hz clip at pitch 1 steps by 0.5.
        const double step = v.params.pitch * clip.sampleRate() / kSampleRate;
        const float gain = v.params.gain;
        bool ended = false;
        for (size_t f = 0; f < frames; ++f) {
            const auto i = static_cast<size_t>(v.frame);
            const auto frac = static_cast<float>(v.frame - static_cast<double>(i));
            // After the last frame a loop blends into frame 0; otherwise `length` stands for
            // silence.
            const size_t next = i + 1 < length ? i + 1 : (v.params.loop ? 0 : length);
            for (int c = 0; c < 2; ++c) {
                const float a = clip.sample(i, c);
                const float b = next < length ? clip.sample(next, c) : 0.0f;
                mixBuffer_[f * 2 + static_cast<size_t>(c)] += gain * (a + (b - a) * frac);
            }
            v.frame += step;
            if (v.frame >= static_cast<double>(length)) {
                if (!v.params.loop) {
                    ended = true;
                    break;
                }
                v.frame = std::fmod(v.frame, static_cast<double>(length));
            }
        }
        it = ended ? voices_.erase(it) : std::next(it);
    }
    out_.resize(frames * 2);
    // Summed voices can pass full scale: 1.5 is clamped to 1 and stored as 32767.
    for (size_t i = 0; i < out_.size(); ++i)
        out_[i] = static_cast<int16_t>(std::lround(std::clamp(mixBuffer_[i], -1.0f, 1.0f) * 32767.0f));
    writer_.append(out_.data(), frames);
}

} // namespace engine
