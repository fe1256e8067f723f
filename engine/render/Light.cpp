/*
 * Gives a light its direction, its named fields and its enrolment with the world's Renderer, which
 * follows the object's live state.
 */
#include "engine/render/Light.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace engine {

// Listed in the order of the enumerators, Directional first.
template <> struct EnumNames<Light::Type> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Directional", "Point"};
};

glm::vec3 Light::direction() const { return glm::normalize(transform().forward()); }

// Negative values become 0, so a bound value that dips below zero switches the light off.
void Light::setIntensity(float value) { intensity = std::max(value, 0.0f); }

void Light::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("type", type);
    v("color", color);
    v("intensity", intensity);
    v("shadows", shadows);
    v("shadowStrength", shadowStrength);
    v("range", range);
}

void Light::onLiveChanged(bool live) {
    gameObject().world().enrol<Renderer>(*this, live);
}

} // namespace engine
