#pragma once

#include "engine/core/Behaviour.h"

#include <glm/vec4.hpp>
#include <string>

namespace engine {

/// A UI text label.
class Text : public Behaviour {
public:
    enum class Alignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

    std::string text;
    int fontSize = 32; ///< pixels at the 1920×1080 reference resolution
    glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
    Alignment alignment = Alignment::MiddleCenter;
    bool bestFit = false;
    bool raycastTarget = false;

    void visitFields(FieldVisitor& v) override;
};

} // namespace engine
