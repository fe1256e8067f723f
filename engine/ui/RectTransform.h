#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

#include <glm/vec2.hpp>

namespace engine {

/// Where a UI element sits inside its parent's rect. Anchors are fractions of the parent rect (0..1,
/// x right, y up); `anchoredPosition` is the pivot's offset from the anchor point between them and
/// `sizeDelta` what the rect adds to the anchors' span, both in canvas units. With both anchors at one
/// point, sizeDelta is the size; with anchors 0 and 1 it is the (usually negative) margin.
/// The object's local scale scales the element and its children about the pivot (pop-in animations);
/// its rotation and position are ignored.
class RectTransform : public Component {
  public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f}; ///< 0..1 of the rect: (0, 0) bottom left, (0.5, 0.5) centre
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    /// The rect of the last layout in canvas units: origin at the canvas's bottom left, y up, local
    /// scales not applied.
    const UiRect& canvasRect() const { return canvasRect_; }
    /// The rect as drawn at the last layout, in window pixels: origin top left, y down, local scales
    /// of this object and its parents applied.
    const UiRect& screenRect() const { return screenRect_; }
    /// Width and height of canvasRect().
    glm::vec2 size() const { return canvasRect_.size(); }

    /// The rect this element takes inside `parent` (canvas units, y up).
    UiRect computeRect(const UiRect& parent) const;
    /// Fills the parent exactly: anchors 0 and 1, no offsets.
    void stretchToParent();
    /// Distance of the rect's bottom-left corner from the anchorMin point (canvas units).
    glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    /// Distance of the rect's top-right corner from the anchorMax point (canvas units).
    glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
    /// Sets both corner offsets at once (margins of a stretched panel: min (20, 20), max (-20, -20)).
    void setOffsets(glm::vec2 min, glm::vec2 max);

    void visitFields(FieldVisitor& v) override;
    void onLiveChanged(bool live) override;

  private:
    friend class UiSystem;
    UiRect canvasRect_;
    UiRect screenRect_;
};

} // namespace engine
