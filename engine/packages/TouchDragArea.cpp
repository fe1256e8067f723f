/*
 * Follows one pointer at a time, adding its movement to two virtual axes, and claims mouse look
 * while live.
 */
#include "engine/packages/TouchDragArea.h"

#include "engine/core/Fields.h"
#include "engine/input/Input.h"

namespace engine {

void TouchDragArea::onPointerDown(const PointerEvent& event) {
    // Later fingers are ignored until the first lifts.
    if (pointer_ == kNoPointer) pointer_ = event.pointerId;
}

void TouchDragArea::onDrag(const PointerEvent& event) {
    if (event.pointerId != pointer_) return;
    const float scale = Input::kPixelsToLookUnits * sensitivity;
    Input::addVirtualAxisDelta(horizontalAxis, event.delta.x * scale);
    // Window pixels run y down, the axis y up.
    Input::addVirtualAxisDelta(verticalAxis, -event.delta.y * scale);
}

void TouchDragArea::onPointerUp(const PointerEvent& event) {
    if (event.pointerId == pointer_) pointer_ = kNoPointer;
}

void TouchDragArea::onLiveChanged(bool live) {
    if (!live) pointer_ = kNoPointer;
    // Claims and releases stay paired, even if the same state is reported twice.
    if (live != claimed_) {
        claimed_ = live;
        Input::claimMouseLook(live);
    }
}

void TouchDragArea::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("horizontalAxis", horizontalAxis);
    v("verticalAxis", verticalAxis);
    v("sensitivity", sensitivity);
}

} // namespace engine
