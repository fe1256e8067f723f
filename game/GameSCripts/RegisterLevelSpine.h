#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers the level spine of the gameplay scene (B_Timer, GameManager, LvlManager, Modes,
/// ModeManager) with their bindable methods and static fields, and the catalogue check of
/// --validate-assets for the files under data/; a second call does nothing.
void registerLevelSpine(engine::ComponentRegistry& r);
