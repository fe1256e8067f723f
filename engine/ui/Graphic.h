#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/UiRect.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class RectTransform;
struct UiDrawList;

/// Where and how one graphic is drawn this frame, as the UI's layout worked it out.
struct GraphicDrawContext {
    UiRect canvasRect;          ///< canvas units (y up), local scales not applied
    UiRect screenRect;          ///< window pixels (y down), as drawn
    float canvasScale = 1.0f;   ///< window pixels per canvas unit of the canvas
    glm::vec2 localScale{1.0f}; ///< product of the local scales from the canvas down to this object
    float alpha = 1.0f;         ///< the CanvasGroup alphas above, multiplied
    glm::vec2 pivot{0.5f};
};

/// Something the UI draws and the pointer can hit: the base of Image and Text.
class Graphic : public Behaviour {
  public:
    glm::vec4 color{1.0f};     ///< straight RGBA
    bool raycastTarget = true; ///< takes the pointer (and blocks what is under it)

    /// The colour a control's transition multiplies in (white when no control tints this graphic).
    const glm::vec4& tint() const { return tint_; }
    void setTint(const glm::vec4& tint) { tint_ = tint; }
    /// Sets color's alpha (0..1), for fades bound in scenes.
    void setAlpha(float alpha);
    /// The RectTransform on this object, if any (without one the graphic fills its parent's rect).
    RectTransform* rectTransform() const;
    /// color × tint × group alpha, each channel clamped to 0..1.
    glm::vec4 drawColor(float groupAlpha) const;

    /// Adds the graphic's quads or glyphs to `out` in colour `color` (already final), shifted by
    /// `offsetPixels`. Outlines call it with their own colour.
    virtual void populate(UiDrawList& out, const GraphicDrawContext& context, const glm::vec4& color,
                          glm::vec2 offsetPixels) = 0;

    void onLiveChanged(bool live) override;

  private:
    glm::vec4 tint_{1.0f};
};

} // namespace engine
