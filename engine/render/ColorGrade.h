#pragma once

#include "engine/core/Component.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// A place's look: how the lit scene's light becomes screen colour. The one that went live last is
/// used; without one the neutral defaults apply.
class ColorGrade : public Component {
public:
    float exposure = 1.0f;                   ///< multiplies the light before tone mapping (> 0)
    glm::vec4 tint{1.0f, 1.0f, 1.0f, 1.0f};  ///< RGB 0..2 multiplied in after tone mapping
    float saturation = 1.0f;                 ///< 0 grey .. 1 as lit .. 2 twice as vivid
    float contrast = 1.0f;                   ///< around mid grey: 0.5 flat .. 1 as lit .. 2 hard
    float bloom = 1.0f;                      ///< how much bright things glow where the quality level blooms

    /// The values clamped into their ranges, with tint as RGB.
    struct Values {
        float exposure, saturation, contrast, bloom;
        glm::vec3 tint;
    };
    Values values() const;

    void visitFields(FieldVisitor& v) override;
    void onLiveChanged(bool live) override;
};

} // namespace engine
