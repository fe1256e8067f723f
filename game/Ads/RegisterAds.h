#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers the ad manager and the review prompt with their bindable methods; a second call does
/// nothing. Call after registerEngineComponents().
void registerAds(engine::ComponentRegistry& registry);
