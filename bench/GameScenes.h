#pragma once

// What a bench of the real game needs before it loads a scene: no sound device, every component
// registered, deterministic loads and the build list read.

namespace engine {
class SceneManager;
}

namespace bench {

/// Prepares the scene manager for the game's own scenes; throws when the build list cannot be read.
engine::SceneManager& gameScenes();

} // namespace bench
