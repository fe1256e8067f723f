/*
 * Makes AudioSource available by name in the shared ComponentRegistry and binds four of its
 * methods to names; finding the name already there ends a repeated call early.
 */
#include "engine/audio/RegisterAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerAudioComponents() {
    auto& r = ComponentRegistry::instance();
    if (r.find("AudioSource")) return; // once per process
    r.add<AudioSource>("AudioSource")
        .method("Play", &AudioSource::play)
        .method("Stop", &AudioSource::stop)
        .method("Pause", &AudioSource::pause)
        .method("UnPause", &AudioSource::unPause);
}

} // namespace engine
