#pragma once

namespace engine {

/// Registers MeshRenderer, Light, Camera, RenderSettings and ParticleSystem with their bindable
/// methods, and the QualitySettings statics; a second call does nothing.
void registerRenderComponents();

} // namespace engine
