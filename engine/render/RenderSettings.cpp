/*
 * Keeps a scene's sky by name and turns it into an index only when asked, while the two setters
 * refuse an unknown sky and leave the current one in place. The remaining code lists the fields
 * for a FieldVisitor and enrols the settings with the world's Renderer as they go live or stop
 * being live.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/Skies.h"

namespace engine {

// One string per enumerator, in the order of the enum; both lists must change together.
template <> struct EnumNames<RenderSettings::AmbientMode> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Sky", "Color"};
};
template <> struct EnumNames<RenderSettings::FogMode> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Linear", "Exponential", "ExponentialSquared"};
};

int RenderSettings::skyboxIndex() const {
    const int index = Skies::find(skybox);
    if (index < 0) {
        // The key holds the sky's name, so a second wrong name still gets its own message.
        Log::errorOnce("sky:" + skybox, "RenderSettings: no sky called '" + skybox + "'; showing Day");
        return 0;
    }
    return index;
}

void RenderSettings::setSkybox(int index) {
    if (index < 0 || index >= Skies::count()) {
        Log::error("RenderSettings.SetSkybox: no sky " + std::to_string(index) + " (there are " +
                   std::to_string(Skies::count()) + ")");
        return;
    }
    // Only the name is stored, so skyboxIndex() has a single value to go by.
    skybox = Skies::get(index).name;
}

void RenderSettings::setSkyboxByName(const std::string& name) {
    if (Skies::find(name) < 0) {
        Log::error("RenderSettings.SetSkyboxByName: no sky called '" + name + "'");
        return;
    }
    skybox = name;
}

void RenderSettings::visitFields(FieldVisitor& v) {
    Component::visitFields(v);
    v("ambientMode", ambientMode);
    v("ambientColor", ambientColor);
    v("ambientIntensity", ambientIntensity);
    v("fog", fog);
    v("fogMode", fogMode);
    v("fogColor", fogColor);
    v("fogColorFromSky", fogColorFromSky);
    v("fogDensity", fogDensity);
    v("fogStart", fogStart);
    v("fogEnd", fogEnd);
    v("skybox", skybox);
}

void RenderSettings::onLiveChanged(bool live) {
    gameObject().world().enrol<Renderer>(*this, live);
}

} // namespace engine
