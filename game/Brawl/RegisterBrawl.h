#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers the brawler fighters' components (a second call does nothing).
void registerBrawl(engine::ComponentRegistry& r);
