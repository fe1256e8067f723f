#pragma once

#include "engine/core/Behaviour.h"

#include <glm/vec4.hpp>
#include <string>

namespace engine {

/// A UI picture: a colour, an optional sprite, and a fill for bars and rings.
class Image : public Behaviour {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    glm::vec4 color{1.0f};
    std::string sprite;          ///< asset path of the picture; empty draws the colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;     ///< 0..1, used when type is Filled
    bool raycastTarget = true;

    /// Sets the fill, clamped to 0..1.
    void setFillAmount(float amount);
    void visitFields(FieldVisitor& v) override;
};

} // namespace engine
