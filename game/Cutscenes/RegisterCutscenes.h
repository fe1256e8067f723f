#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers the four intro cutscenes; a second call does nothing.
void registerCutscenes(engine::ComponentRegistry& r);
