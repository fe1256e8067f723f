#pragma once

namespace engine {

/// Registers the engine's own component types (UI controls, …) with the ComponentRegistry. Call once
/// at start, before any scene loads.
void registerEngineComponents();

} // namespace engine
