#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers the world props: crates, the car, tiles, rotating props, the helicopter, the catapult and
/// the marker components; a second call does nothing.
void registerWorldProps(engine::ComponentRegistry& r);
