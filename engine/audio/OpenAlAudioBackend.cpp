/*
 * Plays clips through OpenAL, pairing each voice id with a source and each clip with an uploaded
 * buffer. start finds or uploads the buffer, takes a source from freeSources_ or generates one,
 * and records the voice. stop, or advance once playback has ended, hands the source back through
 * release. Voices hold their clip strongly and buffers_ holds it weakly, so an expired entry is
 * one no voice uses and its buffer can be deleted.
 */
#include "engine/audio/OpenAlAudioBackend.h"

#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

namespace engine {
namespace {

ALCdevice* asDevice(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* asContext(void* p) {
    return static_cast<ALCcontext*>(p);
}

} // namespace

OpenAlAudioBackend::OpenAlAudioBackend(const std::string& device, std::string& error) {
    ALCdevice* d = alcOpenDevice(device.empty() ? nullptr : device.c_str());
    if (!d) {
        error = device.empty() ? "no default sound device" : "no sound device named \"" + device + "\"";
        return;
    }
    ALCcontext* c = alcCreateContext(d, nullptr);
    // A failure here undoes what was opened and leaves context_ null, which isOpen reports and the
    // destructor checks.
    if (!c || !alcMakeContextCurrent(c)) {
        if (c) alcDestroyContext(c);
        alcCloseDevice(d);
        error = "the sound device would not give a context";
        return;
    }
    device_ = d;
    context_ = c;
    const ALCchar* n = alcGetString(d, ALC_DEVICE_SPECIFIER);
    deviceName_ = n ? n : "";
    alGetError();
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    if (!context_) return;
    // Teardown runs from users to used: voices give their sources back, sources are deleted, then
    // buffers, then the context and its device. OpenAL refuses to delete a buffer still attached
    // to a source.
    alcMakeContextCurrent(asContext(context_));
    for (auto& [id, v] : voices_)
        release(v);
    voices_.clear();
    if (!freeSources_.empty())
        alDeleteSources(static_cast<ALsizei>(freeSources_.size()), freeSources_.data());
    for (auto& [clip, b] : buffers_)
        alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(asContext(context_));
    alcCloseDevice(asDevice(device_));
}

unsigned OpenAlAudioBackend::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (!it->second.clip.expired()) return it->second.buffer;
        alDeleteBuffers(1, &it->second.buffer); // a new clip at a dead clip's address
        buffers_.erase(it);
    }
    ALuint buffer = 0;
    // OpenAL keeps its first error until it is read, so an old one is cleared here to keep it from
    // being blamed on this upload.
    alGetError();
    alGenBuffers(1, &buffer);
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, clip->samples().data(),
                 static_cast<ALsizei>(clip->samples().size() * sizeof(int16_t)), clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        Log::warningOnce("openal-buffer:" + clip->name(), "Audio: OpenAL refused the clip " + clip->name());
        if (buffer) alDeleteBuffers(1, &buffer);
        // 0 makes start give up; nothing is cached, so the next play tries the upload again.
        return 0;
    }
    buffers_[clip.get()] = BufferState{clip, buffer};
    return buffer;
}

void OpenAlAudioBackend::apply(unsigned source, const VoiceParams& params) {
    alSourcef(source, AL_GAIN, params.gain);
    alSourcef(source, AL_PITCH, params.pitch);
    alSourcei(source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
}

AudioBackend::Voice OpenAlAudioBackend::start(std::shared_ptr<const AudioClip> clip,
                                              const VoiceParams& params) {
    if (!context_ || !clip || clip->frames() == 0) return 0;
    const unsigned buffer = bufferFor(clip);
    if (!buffer) return 0;
    ALuint source = 0;
    // A reused source keeps the position and gain limit set below, as release only stops it and
    // detaches its buffer.
    if (!freeSources_.empty()) {
        source = freeSources_.back();
        freeSources_.pop_back();
    } else {
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            Log::warningOnce("openal-sources", "Audio: OpenAL has no more voices; a sound was dropped");
            return 0;
        }
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE); // 2D: at the listener
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_MAX_GAIN, 16.0f); // room for groups above 0 dB
        alGetError();
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    // Gain, pitch and loop are set on every start, replacing what the source's last voice left.
    apply(source, params);
    alSourcePlay(source);
    const Voice id = ++lastId_;
    voices_[id] = VoiceState{source, std::move(clip)};
    return id;
}

void OpenAlAudioBackend::update(Voice voice, const VoiceParams& params) {
    if (auto it = voices_.find(voice); it != voices_.end()) apply(it->second.source, params);
}

void OpenAlAudioBackend::setPaused(Voice voice, bool paused) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    ALint state = 0;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    // The state is checked because alSourcePlay on a stopped source would start a finished sound
    // again from the beginning.
    if (paused && state == AL_PLAYING) alSourcePause(it->second.source);
    if (!paused && state == AL_PAUSED) alSourcePlay(it->second.source);
}

void OpenAlAudioBackend::release(VoiceState& voice) {
    alSourceStop(voice.source);
    // Detaching lets the buffer be deleted later. It comes after the stop because OpenAL rejects a
    // buffer change on a playing source.
    alSourcei(voice.source, AL_BUFFER, 0);
    freeSources_.push_back(voice.source);
    voice.clip.reset();
}

void OpenAlAudioBackend::stop(Voice voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    release(it->second);
    voices_.erase(it);
}

bool OpenAlAudioBackend::isAlive(Voice voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    ALint state = 0;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    // A paused voice still counts as alive. A finished one reads as dead even before advance
    // removes it.
    return state != AL_STOPPED;
}

double OpenAlAudioBackend::position(Voice voice) const {
    // isAlive also proves the id is in voices_, so at() cannot throw.
    if (!isAlive(voice)) return 0.0;
    ALfloat seconds = 0.0f;
    alGetSourcef(voices_.at(voice).source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlAudioBackend::seek(Voice voice, double seconds) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    const AudioClip& clip = *it->second.clip;
    // For a one-second clip at 44100 Hz the limit is about 0.99998 s.
    const double last = clip.length() - 1.0 / clip.sampleRate(); // an offset at the very end is refused
    alSourcef(it->second.source, AL_SEC_OFFSET, static_cast<ALfloat>(std::clamp(seconds, 0.0, last)));
}

void OpenAlAudioBackend::advance(double, double) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        ALint state = 0;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) {
            release(it->second);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    // Buffers of clips nobody holds any more.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        // Finished voices were removed first, so a clip that only such a voice still held loses
        // its buffer in this same call.
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
    alGetError();
}

} // namespace engine
