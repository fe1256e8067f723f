#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers the world props: crates, the car, tiles, rotating props, the helicopter, the catapult, the cannon and coins; a second call does nothing.
void registerWorldProps(engine::ComponentRegistry& r);
