#pragma once

#include "engine/core/Behaviour.h"

#include <glm/vec2.hpp>

namespace engine {

/// Sizes the Canvas on its object for the screen: a layout made for the reference resolution fills
/// any window. Scale = 2^lerp(log2(width ratio), log2(height ratio), matchWidthOrHeight), so 0 follows
/// the width, 1 the height and 0.5 a balance of both.
class CanvasScaler : public Behaviour {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1.0f; ///< ConstantPixelSize: pixels per canvas unit
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.5f; ///< 0 width … 1 height

    /// Window pixels per canvas unit for a screen of `screen` pixels (0.667 for 1280×720 by default).
    float computeScale(glm::vec2 screen) const;
    void setMatchWidthOrHeight(float match);

    void visitFields(FieldVisitor& v) override;
    void onLiveChanged(bool live) override;
};

} // namespace engine
