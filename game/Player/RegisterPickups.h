#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers the effect pools, effect timers, toy looks, power-ups, pickups and collectibles; a second call does nothing.
void registerPickups(engine::ComponentRegistry& r);
