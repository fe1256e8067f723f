/*
 * Places a rect inside its parent from anchors, pivot, offset and size, and converts corner
 * offsets back into those fields. The arithmetic is in canvas units with y up.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace engine {

UiRect RectTransform::computeRect(const UiRect& parent) const {
    const glm::vec2 parentSize = parent.size();
    const glm::vec2 lo = parent.min + anchorMin * parentSize;
    const glm::vec2 hi = parent.min + anchorMax * parentSize;
    const glm::vec2 size = (hi - lo) + sizeDelta;
    // With the default fields in an 800 by 600 parent at the origin, the pivot lands at (400, 300)
    // and the rect starts at (350, 250).
    const glm::vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
    UiRect r;
    r.min = pivotAt - size * pivot;
    r.max = r.min + size;
    return r;
}

void RectTransform::stretchToParent() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    anchoredPosition = glm::vec2(0.0f);
    sizeDelta = glm::vec2(0.0f);
}

void RectTransform::setOffsets(glm::vec2 min, glm::vec2 max) {
    // The size must be set first, as the next line uses it. Margins of 20 and -20 with a centred
    // pivot give a sizeDelta of -40 and an anchoredPosition of 0.
    sizeDelta = max - min;
    anchoredPosition = min + sizeDelta * pivot;
}

void RectTransform::visitFields(FieldVisitor& v) {
    Component::visitFields(v);
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("anchoredPosition", anchoredPosition);
    v("sizeDelta", sizeDelta);
}

void RectTransform::onLiveChanged(bool live) {
    UiSystem::componentLive(*this, live);
}

} // namespace engine
