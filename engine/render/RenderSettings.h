#pragma once

#include "engine/core/Component.h"

#include <glm/vec4.hpp>
#include <string>

namespace engine {

/// A scene's lighting environment: ambient light, fog and sky. The one that went live last is used
/// (a newer scene's settings replace the old ones).
class RenderSettings : public Component {
public:
    enum class AmbientMode { Sky, Color };
    enum class FogMode { Linear, Exponential, ExponentialSquared };

    AmbientMode ambientMode = AmbientMode::Sky; ///< Sky: light from above and below as the sky suggests; Color: ambientColor
    glm::vec4 ambientColor{0.55f, 0.6f, 0.7f, 1.0f}; ///< RGB 0..1, used in Color mode
    float ambientIntensity = 1.0f;
    bool fog = true;
    FogMode fogMode = FogMode::Linear;
    glm::vec4 fogColor{0.72f, 0.8f, 0.9f, 1.0f}; ///< RGB 0..1
    bool fogColorFromSky = true; ///< take the fog colour from the sky's horizon, so a sky switch recolours it
    float fogDensity = 0.015f;   ///< per metre, exponential modes
    float fogStart = 25.0f;      ///< metres from the camera, linear mode
    float fogEnd = 160.0f;
    std::string skybox = "Day";  ///< "Day", "Sunset", "Night" or "Overcast"

    /// Index into Skies of the current sky (0 for an unknown name, which is logged once).
    int skyboxIndex() const;
    /// Bindable: switches the sky by index 0..3 (an index out of range is logged and ignored).
    void setSkybox(int index);
    /// Bindable: switches the sky by name (an unknown name is logged and ignored).
    void setSkyboxByName(const std::string& name);

    void visitFields(FieldVisitor& v) override;
    void onLiveChanged(bool live) override;
};

} // namespace engine
