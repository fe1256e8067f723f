#pragma once

namespace engine {

/// Registers the audio components (AudioSource with "Play", "Stop", "Pause", "UnPause") by name;
/// a second call does nothing.
void registerAudioComponents();

} // namespace engine
