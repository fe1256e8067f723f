/*
 * Turns one component's fields into voices on the audio backend: a main voice for the clip and a
 * list of one-shot voices on top. Going live sets system_, and without it the playback calls leave
 * the backend alone. The fields are plain data; params() folds them into what a voice needs, and
 * refresh() resends that when it differs from what the voice was last given. A voice value of 0
 * stands for no voice.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {
namespace {

bool same(const VoiceParams& a, const VoiceParams& b) {
    return a.gain == b.gain && a.pitch == b.pitch && a.loop == b.loop;
}

// Joins the kind of warning and the object's id, so each object gets its own key for each kind.
std::string onceKey(const char* what, const GameObject& o) {
    return std::string(what) + std::to_string(o.instanceId());
}

} // namespace

AudioSource::~AudioSource() {
    if (system_) system_->removeSource(*this);
}

void AudioSource::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("clip", clip);
    v("volume", volume);
    v("pitch", pitch);
    v("loop", loop);
    v("playOnAwake", playOnAwake);
    v("mute", mute);
    v("spatialBlend", spatialBlend);
    v("outputGroup", outputGroup);
    // Run-time state: readable by scenarios; written only to a live source (loading and cloning leave it be).
    v.property<bool>(
        "isPlaying", [this] { return isPlaying(); },
        [this](bool playing) {
            // Writing the state the source already reports does nothing: true does not restart a
            // playing clip, and false leaves a paused source paused.
            if (!system_ || playing == isPlaying()) return;
            playing ? play() : stop();
        });
    v.property<float>(
        "time", [this] { return time(); }, [this](float t) { setTime(t); });
}

VoiceParams AudioSource::params(float scale) const {
    VoiceParams p;
    // Volume is clamped before scale is applied, so a one-shot's scale can lift the gain above the
    // source's own volume: volume 0.5, scale 2 and group gain 0.5 give 0.5. Mute only zeroes the
    // gain; the voice is not stopped.
    p.gain = mute
                 ? 0.0f
                 : std::clamp(volume, 0.0f, 1.0f) * scale * AudioMixer::instance().effectiveGain(outputGroup);
    p.pitch = std::max(pitch, 0.01f);
    p.loop = loop;
    return p;
}

void AudioSource::play() {
    if (!system_) {
        Log::warningOnce(onceKey("audio-inactive:", gameObject()), "Audio: the AudioSource on " +
                                                                       gameObject().path() +
                                                                       " is not active; it cannot play");
        return;
    }
    AudioBackend& backend = system_->backend();
    // The old voice goes before the clip is checked, so play() without a clip still silences the
    // previous one. One-shots are not stopped here.
    if (voice_) backend.stop(voice_);
    voice_ = 0;
    paused_ = false;
    if (!clip) {
        Log::warningOnce(onceKey("audio-noclip:", gameObject()),
                         "Audio: the AudioSource on " + gameObject().path() + " has no clip to play");
        return;
    }
    sent_ = params(1.0f);
    voice_ = backend.start(clip.get(), sent_);
}

void AudioSource::stop() {
    stopVoices();
    paused_ = false;
}

void AudioSource::stopVoices() {
    if (!system_) return;
    AudioBackend& backend = system_->backend();
    if (voice_) backend.stop(voice_);
    for (const auto& s : oneShots_)
        backend.stop(s.voice);
    voice_ = 0;
    oneShots_.clear();
}

void AudioSource::pause() {
    if (!system_ || paused_) return;
    AudioBackend& backend = system_->backend();
    // With nothing to hold, the source does not become paused.
    if (!voice_ && oneShots_.empty()) return;
    if (voice_) backend.setPaused(voice_, true);
    for (const auto& s : oneShots_)
        backend.setPaused(s.voice, true);
    paused_ = true;
}

void AudioSource::unPause() {
    if (!system_ || !paused_) return;
    AudioBackend& backend = system_->backend();
    if (voice_) backend.setPaused(voice_, false);
    for (const auto& s : oneShots_)
        backend.setPaused(s.voice, false);
    paused_ = false;
}

bool AudioSource::isPlaying() const {
    return system_ && voice_ && !paused_ && system_->backend().isAlive(voice_);
}

float AudioSource::time() const {
    if (!system_ || !voice_) return 0.0f;
    return static_cast<float>(system_->backend().position(voice_));
}

void AudioSource::setTime(float seconds) {
    if (system_ && voice_) system_->backend().seek(voice_, seconds);
}

void AudioSource::playOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!system_) {
        Log::warningOnce(onceKey("audio-inactive:", gameObject()), "Audio: the AudioSource on " +
                                                                       gameObject().path() +
                                                                       " is not active; it cannot play");
        return;
    }
    if (!oneShot) return;
    OneShot s;
    s.scale = std::max(volumeScale, 0.0f);
    s.sent = params(s.scale);
    // A one-shot ignores the source's loop field, otherwise it would never end and never leave the
    // list.
    s.sent.loop = false;
    s.voice = system_->backend().start(oneShot.get(), s.sent);
    if (s.voice) oneShots_.push_back(s);
}

void AudioSource::refresh() {
    if (!system_) return;
    AudioBackend& backend = system_->backend();
    if (voice_) {
        // A voice that ran to its end is forgotten here, after which time() reads 0.
        if (!backend.isAlive(voice_)) {
            voice_ = 0;
        } else if (VoiceParams p = params(1.0f); !same(p, sent_)) {
            backend.update(voice_, p);
            sent_ = p;
        }
    }
    std::erase_if(oneShots_, [&](const OneShot& s) { return !backend.isAlive(s.voice); });
    for (auto& s : oneShots_) {
        VoiceParams p = params(s.scale);
        // Must come before the comparison: on a looping source p would otherwise differ from what
        // was sent, and the update would make the one-shot loop.
        p.loop = false;
        if (!same(p, s.sent)) {
            backend.update(s.voice, p);
            s.sent = p;
        }
    }
    // Once no voice is left there is nothing to resume, so the pause ends too.
    if (!voice_ && oneShots_.empty()) paused_ = false;
}

void AudioSource::onLiveChanged(bool live) {
    World& world = gameObject().world();
    if (live) {
        // system_ has to be set before play(), which refuses to start without it.
        system_ = &world.system<AudioSystem>();
        system_->addSource(*this);
        if (playOnAwake && clip) play();
        return;
    }
    // Needs system_ still set, so it runs before the pointer is cleared. The system is then looked
    // up without being required, as the world may no longer have one.
    stop();
    if (AudioSystem* s = world.findSystem<AudioSystem>()) s->removeSource(*this);
    system_ = nullptr;
}

void AudioSource::onDestroy() {
    // Live sources stop as they go; this covers a source destroyed while its system still holds it.
    if (system_) {
        stop();
        system_->removeSource(*this);
        system_ = nullptr;
    }
}

} // namespace engine
