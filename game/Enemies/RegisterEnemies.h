#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers the AI movement, the human AI, the enemy attacks and the allies squad; a second call does nothing.
void registerEnemies(engine::ComponentRegistry& r);
