#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClipRef.h"
#include "engine/core/Behaviour.h"

#include <string>
#include <vector>

namespace engine {

class AudioSystem;

/// Plays a clip through a mixer group. Changes to volume, pitch, loop, mute and outputGroup are heard
/// from the next frame (and at once on play()); a new clip is heard from the next play(). The source
/// plays only while live: deactivating its object or disabling it stops it, and re-enabling it plays
/// again when playOnAwake is set.
class AudioSource : public Behaviour {
public:
    AudioClipRef clip;   ///< a path, a description or a clip set from code
    float volume = 1.0f; ///< 0..1 (values outside are clamped)
    float pitch = 1.0f;  ///< playback rate: 2 = an octave up and twice as fast; values ≤ 0.01 read as 0.01
    bool loop = false;
    bool playOnAwake = true; ///< play when the source becomes live
    bool mute = false;
    float spatialBlend = 0.0f; ///< 0 = 2D; stored for scenes, sources play 2D
    std::string outputGroup;   ///< mixer group, e.g. "Sfx" or "Music"; "" = Master

    /// Plays the clip from its beginning (restarting it when it plays already).
    void play();
    /// Stops the clip and every one-shot of this source.
    void stop();
    /// Holds the clip and the one-shots where they are; isPlaying() reads false until unPause().
    void pause();
    void unPause();
    /// True from play() until stop(), pause(), or the end of a clip that does not loop.
    bool isPlaying() const;
    /// Seconds into the clip (wrapping when it loops); 0 when it does not play.
    float time() const;
    /// Moves a playing clip to `seconds` (clamped to its length).
    void setTime(float seconds);
    /// Plays `clip` once over whatever plays, at volume × `volumeScale`, through the same group; it does
    /// not change the source's clip and isPlaying() does not count it.
    void playOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);

    AudioSource() = default;
    ~AudioSource() override;

    void visitFields(FieldVisitor& v) override;
    void onLiveChanged(bool live) override;
    void onDestroy() override;

    /// Called by AudioSystem once a frame: pushes parameter changes and forgets finished voices.
    void refresh();

private:
    struct OneShot {
        AudioBackend::Voice voice = 0;
        float scale = 1.0f;
        VoiceParams sent;
    };
    VoiceParams params(float scale) const;
    void stopVoices();

    AudioSystem* system_ = nullptr; // set while live
    AudioBackend::Voice voice_ = 0;
    VoiceParams sent_; // what the voice was last given
    bool paused_ = false;
    std::vector<OneShot> oneShots_;
};

} // namespace engine
