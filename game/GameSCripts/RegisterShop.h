#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers the item shop, the wearable items and both settings screens; a second call does nothing.
void registerShop(engine::ComponentRegistry& r);
