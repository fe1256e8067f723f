#pragma once

#include "engine/audio/AudioClipRef.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"

#include <string>

/// One named sound of the audio manager's table: what plays, through which mixer group, how loud.
/// Each record owns one audio source, so a sound cannot overlap itself: playing it again restarts it.
struct Sound {
    std::string name; ///< what PlaySound / StopSound look for; compared exactly
    engine::AudioClipRef clip;
    std::string mixer;   ///< mixer group the source outputs to: "Sfx" or "Music"
    float volume = 0.7f; ///< source volume on every play, 0..1
    float pitch = 1.0f;  ///< source pitch on every play
    bool loop = false;
    engine::Handle<engine::AudioSource> source; ///< made by the audio manager at start

    /// Takes `_source` as this record's source and gives it the clip, mixer group and loop flag.
    void SetSource(engine::AudioSource* _source);
    /// Applies volume and pitch and plays from the beginning (restarting a sound that plays).
    void Play();
    void Stop();
    bool IsPlaying() const;

    void visitFields(engine::FieldVisitor& v);
};
