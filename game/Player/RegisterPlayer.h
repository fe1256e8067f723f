#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers the two player controllers and the camera controls; a second call does nothing.
void registerPlayer(engine::ComponentRegistry& r);
