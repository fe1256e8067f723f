#pragma once

#include "engine/ui/Graphic.h"

#include <glm/vec4.hpp>
#include <string>

namespace engine {

/// A UI picture: a colour, an optional sprite, rounded corners, nine-slicing, and a fill for bars
/// and rings.
class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::string
        sprite; ///< asset path of the picture, "rt:<name>" for a render texture; empty draws the colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f; ///< 0..1, used when type is Filled
    /// Where the fill starts. Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 bottom,
    /// 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;   ///< Radial360 only
    bool preserveAspect = false; ///< fit the sprite's proportions inside the rect (Simple and Filled)
    float cornerRadius = 0.0f;   ///< canvas units; rounded panels and buttons (Simple and Filled)
    /// Sliced: the sprite's unstretched border in sprite pixels, left, bottom, right, top.
    glm::vec4 sliceBorder{0.0f};
    float pixelsPerUnitMultiplier = 1.0f; ///< Sliced: sprite pixels per canvas unit of the border

    /// Sets the fill, clamped to 0..1.
    void setFillAmount(float amount);
    /// Shows another picture (an asset path, or "rt:<name>" for a render texture).
    void setSprite(const std::string& path) { sprite = path; }

    void populate(UiDrawList& out, const GraphicDrawContext& context, const glm::vec4& color,
                  glm::vec2 offsetPixels) override;
    /// The rect the picture actually covers (window pixels): the whole rect, or less with preserveAspect.
    UiRect drawnRect(const GraphicDrawContext& context) const;
    void visitFields(FieldVisitor& v) override;

  private:
    void populateSliced(UiDrawList& out, const UiRect& rect, const GraphicDrawContext& context,
                        const glm::vec4& color);
};

} // namespace engine
