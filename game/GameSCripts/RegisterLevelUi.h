#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers the audio manager, the currency manager and its label, the level result panel, the HUD and
/// the character models' sound event, with their bindable methods and static fields; a second call does
/// nothing.
void registerLevelUi(engine::ComponentRegistry& r);
