/*
 * Turns pointer positions into a value within a range, and that value into anchors for a fill and
 * a handle. Input runs from the pointer handlers through valueAt to setValue, which constrains and
 * stores the number, moves the anchors and then notifies. The value and its range are public
 * fields that can be written directly, so normalizedValue constrains again instead of relying on
 * the stored number.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

template <> struct EnumNames<Slider::Direction> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

float Slider::constrain(float v) const {
    // The ends may be given in reverse, such as 10 down to 0, so they are sorted first: std::clamp
    // is undefined when its low bound is above its high one.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    // NaN would pass through the clamp unchanged; it and both infinities go to the low end.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    // A range with no whole number inside keeps its low end.
    if (wholeNumbers)
        v = std::ceil(lo) <= std::floor(hi) ? std::clamp(std::round(v), std::ceil(lo), std::floor(hi)) : lo;
    return v;
}

void Slider::setValueWithoutNotify(float newValue) {
    value = constrain(newValue);
    updateVisuals();
}

void Slider::setValue(float newValue) {
    const float before = value;
    setValueWithoutNotify(newValue);
    // Compared after constraining, so dragging on past an end raises nothing. Listeners run when
    // the anchors are already in place.
    if (value != before) onValueChanged.invoke(value);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // Reversed ends work too: min 10, max 0 and value 8 give -2 / -10 = 0.2.
    return std::clamp((constrain(value) - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
    setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

float Slider::valueAt(glm::vec2 p) const {
    const RectTransform* area = nullptr;
    for (const auto* r : {handleRect.get(), fillRect.get()}) {
        if (!r) continue;
        if (const Transform* parent = r->gameObject().transform().parent())
            if ((area = parent->gameObject().getComponent<RectTransform>())) break;
    }
    if (!area) area = gameObject().getComponent<RectTransform>();
    // With no rect to measure against, the current value comes back, so a press does not move the
    // slider.
    if (!area) return value;
    const UiRect rect = area->screenRect();
    const glm::vec2 size = rect.size();
    float t = 0.0f;
    switch (direction) {
    case Direction::LeftToRight:
        // A rect from x 100 to 300 and a pointer at 150 give t 0.25, which is 2 in a range of 0 to
        // 8. A rect without width gives t 0.
        t = size.x > 0.0f ? (p.x - rect.min.x) / size.x : 0.0f;
        break;
    case Direction::RightToLeft:
        t = size.x > 0.0f ? (rect.max.x - p.x) / size.x : 0.0f;
        break;
    case Direction::BottomToTop:
        t = size.y > 0.0f ? (rect.max.y - p.y) / size.y : 0.0f;
        break; // window y is down
    case Direction::TopToBottom:
        t = size.y > 0.0f ? (p.y - rect.min.y) / size.y : 0.0f;
        break;
    }
    return constrain(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::onPointerDown(const PointerEvent& e) {
    Selectable::onPointerDown(e);
    if (isInteractable()) setValue(valueAt(e.position));
}

void Slider::onDrag(const PointerEvent& e) {
    if (isInteractable()) setValue(valueAt(e.position));
}

void Slider::updateVisuals() {
    const float t = normalizedValue();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    // Anchors count from the left and from the bottom, so these two directions start at anchor 1.
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        Image* image = fill->gameObject().getComponent<Image>();
        glm::vec2 lo(0.0f), hi(1.0f);
        // A Filled image is cut by its fill amount, so its anchors keep the full 0 to 1; moving
        // them as well would shorten it twice.
        if (image && image->type == Image::Type::Filled) {
            image->setFillAmount(t);
        } else if (reversed) {
            lo[axis] = 1.0f - t;
        } else {
            hi[axis] = t;
        }
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        lo[axis] = hi[axis] = reversed ? 1.0f - t : t;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::visitFields(FieldVisitor& v) {
    Selectable::visitFields(v);
    v("fillRect", fillRect);
    v("handleRect", handleRect);
    v("direction", direction);
    v("minValue", minValue);
    v("maxValue", maxValue);
    v("wholeNumbers", wholeNumbers);
    v("value", value);
    v("onValueChanged", onValueChanged);
}

} // namespace engine
