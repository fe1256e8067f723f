#pragma once

#include "engine/audio/AudioBackend.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// Plays voices on an OpenAL Soft device: one AL source per voice (2D: relative to the listener, at its
/// position), one AL buffer per clip, uploaded on first play and freed once the clip is gone.
class OpenAlAudioBackend : public AudioBackend {
public:
    /// Opens `device` ("" = the default device); check isOpen(), false with `error` set when there is no
    /// device to open.
    OpenAlAudioBackend(const std::string& device, std::string& error);
    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    bool isOpen() const { return context_ != nullptr; }
    /// The device's name as OpenAL reports it.
    const std::string& deviceName() const { return deviceName_; }

    const char* name() const override { return "openal"; }
    Voice start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) override;
    void update(Voice voice, const VoiceParams& params) override;
    void setPaused(Voice voice, bool paused) override;
    void stop(Voice voice) override;
    bool isAlive(Voice voice) const override;
    double position(Voice voice) const override;
    void seek(Voice voice, double seconds) override;
    void advance(double seconds, double now) override;
    size_t voiceCount() const override { return voices_.size(); }

private:
    struct VoiceState {
        unsigned source = 0;
        std::shared_ptr<const AudioClip> clip; // keeps the buffer's clip alive while it plays
    };
    struct BufferState {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
    };
    unsigned bufferFor(const std::shared_ptr<const AudioClip>& clip);
    void release(VoiceState& voice);
    void apply(unsigned source, const VoiceParams& params);

    void* device_ = nullptr;  // ALCdevice*
    void* context_ = nullptr; // ALCcontext*
    std::string deviceName_;
    Voice lastId_ = 0;
    std::unordered_map<Voice, VoiceState> voices_;
    std::vector<unsigned> freeSources_;
    std::unordered_map<const AudioClip*, BufferState> buffers_;
};

} // namespace engine
