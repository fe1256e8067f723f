#pragma once

namespace engine {

/// Registers the minimap, its markers and the off-screen target markers with the component registry (a second call does nothing).
void registerMinimapComponents();

} // namespace engine
