#include "game/Photo/PhotoFilter.h"

const std::array<PhotoFilter, 6>& PhotoFilter::all() {
    // Sepia is grey first, then tinted brown: the grade tints after it desaturates.
    static const std::array<PhotoFilter, 6> filters = {{
        {"None", {1.0f, 1.0f, 1.0f}, 1.0f, 1.0f},
        {"Warm", {1.12f, 0.98f, 0.80f}, 1.05f, 1.0f},
        {"Cool", {0.84f, 0.97f, 1.16f}, 0.95f, 1.0f},
        {"Black & White", {1.0f, 1.0f, 1.0f}, 0.0f, 1.12f},
        {"Sepia", {1.10f, 0.92f, 0.68f}, 0.0f, 0.95f},
        {"Vivid", {1.0f, 1.0f, 1.0f}, 1.6f, 1.15f},
    }};
    return filters;
}

void PhotoFilter::apply(const engine::ColorGrade* place, engine::ColorGrade& out) const {
    const engine::ColorGrade neutral;
    const engine::ColorGrade& base = place ? *place : neutral;
    out.exposure = base.exposure;
    out.bloom = base.bloom;
    // A grey or toned print keeps none of the place's colour, its tint included.
    out.tint = glm::vec4(saturation == 0.0f ? tint : glm::vec3(base.tint) * tint, 1.0f);
    out.saturation = base.saturation * saturation;
    out.contrast = base.contrast * contrast;
}
