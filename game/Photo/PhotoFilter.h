#pragma once

#include "engine/render/ColorGrade.h"

#include <array>
#include <glm/vec3.hpp>
#include <string_view>

/// One look a photo can take, laid over the place's own grade.
struct PhotoFilter {
    std::string_view name;
    glm::vec3 tint{1.0f};    ///< multiplies the place's tint
    float saturation = 1.0f; ///< multiplies the place's saturation (0: grey)
    float contrast = 1.0f;   ///< multiplies the place's contrast

    /// The filters in the order the player steps through them; the first leaves the place as it is.
    static const std::array<PhotoFilter, 6>& all();

    /// Writes the place's grade (`place`, nullptr for the neutral look) with this filter on top into `out`.
    void apply(const engine::ColorGrade* place, engine::ColorGrade& out) const;
};
