/*
 * Fills the shared ComponentRegistry with the render components, the methods that can be bound by
 * name, and the two quality statics. MeshRenderer is registered first and doubles as the marker
 * that the whole set is already there.
 */
#include "engine/render/RegisterRender.h"

#include "engine/render/Camera.h"
#include "engine/render/ColorGrade.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerRenderComponents() {
    auto& r = ComponentRegistry::instance();
    if (r.find("MeshRenderer")) return; // once per process
    r.add<MeshRenderer>("MeshRenderer").method("SetAlpha", &MeshRenderer::setAlpha);
    // A pointer to an inherited method has the base class's type, so the cast makes it a member
    // pointer of SkinnedMeshRenderer; the same setAlpha still runs.
    r.add<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .method("SetAlpha", static_cast<void (SkinnedMeshRenderer::*)(float)>(&MeshRenderer::setAlpha));
    r.add<Light>("Light").method("SetIntensity", &Light::setIntensity);
    r.add<Camera>("Camera");
    r.add<RenderSettings>("RenderSettings")
        .method("SetSkybox", &RenderSettings::setSkybox)
        .method("SetSkyboxByName", &RenderSettings::setSkyboxByName);
    r.add<ColorGrade>("ColorGrade");
    r.add<ParticleSystem>("ParticleSystem")
        .method("Play", &ParticleSystem::play)
        .method("Stop", &ParticleSystem::stop)
        .method("StopAndClear", &ParticleSystem::stopAndClear)
        .method("Clear", &ParticleSystem::clear)
        .method("Emit", &ParticleSystem::emit);
    // A write through these pointers bypasses the setters: a 9 stays stored without a warning, and
    // qualityLevel() reads it as 5.
    r.addStatic("QualitySettings", "qualityLevel", QualitySettings::qualityLevelField(), codecFor<int>());
    r.addStatic("QualitySettings", "vSyncCount", QualitySettings::vSyncCountField(), codecFor<int>());
}

} // namespace engine
