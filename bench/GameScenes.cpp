/*
 * Puts the process-wide scene manager into a known state, so that benches run one after another
 * start alike.
 */
#include "bench/GameScenes.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneManager.h"
#include "game/GameRegistry.h"

#include <stdexcept>

namespace bench {

engine::SceneManager& gameScenes() {
    engine::AudioSystem::configure(engine::AudioSystem::Backend::Null);
    engine::registerEngineComponents();
    registerGameComponents();
    auto& scenes = engine::SceneManager::instance();
    // Clears what an earlier bench left before the settings below are applied.
    scenes.reset();
    scenes.setDeterministic(true);
    if (!scenes.loadBuildList()) throw std::runtime_error("no build list");
    return scenes;
}

} // namespace bench
