#pragma once

#include "engine/core/Behaviour.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// A light. Directional (the sun or moon) shines along its object's forward (+Z) axis: the first
/// live one is the key light, casts the shadows and places the sun in the sky; up to four light the
/// scene. Point (a lamp) shines from its object's position and fades out at `range`; the four
/// nearest the camera light the scene, without shadows.
class Light : public Behaviour {
public:
    enum class Type { Directional, Point };

    Type type = Type::Directional;
    glm::vec4 color{1.0f, 0.96f, 0.88f, 1.0f}; ///< RGB 0..1
    float intensity = 1.0f;                   ///< 1 is full daylight; 0 switches it off
    bool shadows = true;
    float shadowStrength = 0.75f;             ///< 0 no darkening .. 1 black shadows
    float range = 8.0f;                       ///< metres a point light reaches

    /// World-space unit vector the light travels along.
    glm::vec3 direction() const;
    /// Bindable: the intensity (≥ 0).
    void setIntensity(float value);

    void visitFields(FieldVisitor& v) override;
    void onLiveChanged(bool live) override;
};

} // namespace engine
