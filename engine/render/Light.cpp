/*
 * Reports a light's direction, keeps intensities set through setIntensity() from going negative,
 * and enrols the light with the World's Renderer as its live state changes.
 */
#include "engine/render/Light.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace engine {

glm::vec3 Light::direction() const { return glm::normalize(transform().forward()); }

// Negative input becomes 0, which switches the light off.
void Light::setIntensity(float value) { intensity = std::max(value, 0.0f); }

void Light::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("color", color);
    v("intensity", intensity);
    v("shadows", shadows);
    v("shadowStrength", shadowStrength);
}

void Light::onLiveChanged(bool live) {
    gameObject().world().enrol<Renderer>(*this, live);
}

} // namespace engine
