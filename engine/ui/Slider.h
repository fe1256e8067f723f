#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/BoundValueEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

/// A value between minValue and maxValue shown by a fill and a handle, set by pressing or dragging
/// along the slider. The fill rect's anchors follow the value (or, when the fill is a Filled Image,
/// its fillAmount); the handle's anchors sit at the value. Drags measure against the handle's parent
/// rect, else the fill's parent, else the slider's own.
class Slider : public Selectable {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    float value = 0.0f;
    BoundValueEvent<float> onValueChanged;

    /// Clamps to the range (and rounds with wholeNumbers); raises onValueChanged when it changes.
    void setValue(float newValue);
    /// The same without the event (settings screens showing a stored level).
    void setValueWithoutNotify(float newValue);
    /// 0..1 of the range.
    float normalizedValue() const;
    void setNormalizedValue(float t);
    /// The value a pointer at `screenPoint` (window pixels) sets, from the last layout's drag area.
    float valueAt(glm::vec2 screenPoint) const;

    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void visitFields(FieldVisitor& v) override;

  private:
    friend class UiSystem;
    float constrain(float v) const;
    /// Puts the fill and handle where the value says; the UI calls it before laying them out.
    void updateVisuals();
};

} // namespace engine
