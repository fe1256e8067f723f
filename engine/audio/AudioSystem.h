#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/core/WorldSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioSource;
class World;

/// The World's sound: owns the backend and, once a frame at WorldSystem::afterRoutines, pushes every
/// live AudioSource's gain (its volume × the mixer's group gains), pitch and loop flag to its voices and
/// moves the backend on by the frame's real time. Sound follows real time, not the time scale: pausing
/// the game does not stop sounds unless the game stops them. Reached as World::system<AudioSystem>().
class AudioSystem : public WorldSystem {
public:
    enum class Backend { OpenAL, Null, Wave };

    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Chooses the backend, before the first source plays: OpenAL for the window game (`path` names a
    /// device, "" = the default one; with no device the game runs silent on Null, logging one line),
    /// Null for headless runs (no device, playing state only), Wave to mix into the WAV file `path`.
    /// Applies to AudioSystems made afterwards, and switches the current World's one now (what plays
    /// there stops). The default is OpenAL.
    static void configure(Backend backend, std::string path = {});
    static Backend configuredBackend();

    /// The backend in use: OpenAL falls back to Null when no device opens, Wave when the file cannot
    /// be written.
    Backend activeBackend() const { return active_; }
    AudioBackend& backend() { return *backend_; }
    /// Stops every source of this World.
    void stopAll();
    size_t sourceCount() const { return sources_.size(); }

    void afterRoutines(float dt) override;

    // Called by AudioSource as it becomes live and stops being live.
    void addSource(AudioSource& source);
    void removeSource(AudioSource& source);

private:
    void startBackend();

    std::unique_ptr<AudioBackend> backend_;
    Backend active_ = Backend::Null;
    std::vector<AudioSource*> sources_; // live sources; each removes itself before it goes
};

} // namespace engine
