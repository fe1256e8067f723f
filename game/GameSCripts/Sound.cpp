/*
 * Drives one audio source per named sound. SetSource hands over the clip, mixer group and loop
 * flag once, so later changes to those fields need another SetSource to reach the source, while
 * Play writes volume and pitch each time. Without a source, Stop does nothing and IsPlaying is
 * false.
 */
#include "game/GameSCripts/Sound.h"

#include "engine/core/Log.h"

using namespace engine;

void Sound::SetSource(AudioSource* _source) {
    source = _source;
    if (!_source) return;
    _source->clip = clip;
    _source->outputGroup = mixer;
    _source->loop = loop;
    _source->playOnAwake = false;
}

void Sound::Play() {
    AudioSource* s = source.get();
    if (!s) {
        Log::warningOnce("Sound.nosource:" + name,
                         "AudioManager: sound \"" + name + "\" has no source to play on");
        return;
    }
    s->volume = volume;
    s->pitch = pitch;
    s->play();
}

void Sound::Stop() {
    if (AudioSource* s = source.get()) s->stop();
}

bool Sound::IsPlaying() const {
    AudioSource* s = source.get();
    return s && s->isPlaying();
}

void Sound::visitFields(FieldVisitor& v) {
    v("name", name);
    v("clip", clip);
    v("mixer", mixer);
    v("volume", volume);
    v("pitch", pitch);
    v("loop", loop);
    v("source", source);
}
