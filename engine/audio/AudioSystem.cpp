/*
 * Turns a stored backend choice into a live audio backend and feeds it once per frame. configure
 * writes a process-wide setting that startBackend reads, both when a system is constructed and
 * when configure restarts the one in the current World. Sources join and leave through addSource
 * and removeSource; afterRoutines refreshes them and then advances the backend. Whatever fails to
 * open, startBackend ends with a usable backend_, so backend() can dereference it without a check.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/audio/WaveAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {
namespace {

struct Config {
    AudioSystem::Backend backend = AudioSystem::Backend::OpenAL;
    std::string path;
};

Config& config() {
    static Config c;
    return c;
}

} // namespace

AudioSystem::AudioSystem(World&) {
    startBackend();
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::configure(Backend backend, std::string path) {
    config() = Config{backend, std::move(path)};
    if (World* world = World::currentOrNull())
        if (AudioSystem* running = world->findSystem<AudioSystem>()) {
            // Sources stop while the backend they play on still exists; startBackend then destroys
            // it.
            running->stopAll();
            running->startBackend();
        }
}

// This is the request, so it can still say OpenAL or Wave while activeBackend reports Null.
AudioSystem::Backend AudioSystem::configuredBackend() {
    return config().backend;
}

void AudioSystem::startBackend() {
    backend_.reset(); // the old device or file goes before a new one opens
    const Config& c = config();
    std::string error;
    if (c.backend == Backend::OpenAL) {
        auto openal = std::make_unique<OpenAlAudioBackend>(c.path, error);
        if (openal->isOpen()) {
            Log::info("Audio: playing on " + openal->deviceName());
            backend_ = std::move(openal);
            active_ = Backend::OpenAL;
            return;
        }
        Log::warning("Audio: no sound device; running silent");
    } else if (c.backend == Backend::Wave) {
        auto wave = std::make_unique<WaveAudioBackend>(c.path, error);
        if (wave->isOpen()) {
            Log::info("Audio: mixing into " + c.path);
            backend_ = std::move(wave);
            active_ = Backend::Wave;
            return;
        }
        Log::error("Audio: cannot write " + c.path + " (" + error + "); running silent");
    }
    // Reached when Null was asked for or when the chosen backend did not open.
    backend_ = std::make_unique<NullAudioBackend>();
    active_ = Backend::Null;
}

void AudioSystem::stopAll() {
    // Looping over a copy keeps the iterators valid if a stop leads to addSource or removeSource.
    auto sources = sources_;
    for (AudioSource* s : sources)
        s->stop();
}

void AudioSystem::afterRoutines(float) {
    // Parameters first, so what changed this frame is heard for the whole of it.
    for (AudioSource* s : sources_)
        s->refresh();
    backend_->advance(Time::unscaledDeltaTime(), Time::unscaledTime());
}

void AudioSystem::addSource(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::removeSource(AudioSource& source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

} // namespace engine
