/*
 * Tracks the pointers held on the button and changes the named input only when the first arrives
 * or the last leaves.
 */
#include "engine/packages/TouchButton.h"

#include "engine/core/Fields.h"
#include "engine/input/Input.h"

namespace engine {

void TouchButton::onPointerDown(const PointerEvent& event) {
    const bool wasPressed = isPressed();
    pointers_.insert(event.pointerId);
    if (!wasPressed) Input::setVirtualButton(buttonName, true);
}

void TouchButton::onPointerUp(const PointerEvent& event) {
    // An unknown pointer erases nothing, so an up that arrives after onLiveChanged() cleared the
    // set is ignored.
    if (pointers_.erase(event.pointerId) && pointers_.empty()) Input::setVirtualButton(buttonName, false);
}

void TouchButton::onLiveChanged(bool live) {
    if (!live && isPressed()) {
        pointers_.clear();
        Input::setVirtualButton(buttonName, false);
    }
}

void TouchButton::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("buttonName", buttonName);
}

} // namespace engine
