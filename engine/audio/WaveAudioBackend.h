#pragma once

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/WavWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// Mixes every voice (gain, pitch by resampling, loops) into a 44.1 kHz 16-bit stereo WAV file as frames
/// advance: offline, driven by frame time, so a headless run writes exactly its simulated (real-clock)
/// time, silence included, and the same run always writes the same file.
class WaveAudioBackend : public NullAudioBackend {
public:
    static constexpr int kSampleRate = 44100;

    /// Opens `file`; check isOpen() (false with `error` set when it cannot be written).
    WaveAudioBackend(const std::filesystem::path& file, std::string& error);
    const char* name() const override { return "wave"; }
    bool isOpen() const { return writer_.isOpen(); }
    /// Mixes up to real time `now`: the file always holds round(now × 44100) frames afterwards.
    void advance(double seconds, double now) override;
    size_t framesWritten() const { return writer_.framesWritten(); }

private:
    void mix(size_t frames);

    WavWriter writer_;
    bool started_ = false;
    std::vector<float> mixBuffer_;
    std::vector<int16_t> out_;
};

} // namespace engine
