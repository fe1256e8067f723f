#include "engine/packages/TouchJoystick.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

#include <glm/geometric.hpp>

namespace engine {

void TouchJoystick::onPointerDown(const PointerEvent& event) {
    if (pointer_ != kNoPointer) return; // a second finger on the stick does not take it over
    pointer_ = event.pointerId;
    const RectTransform* rect = gameObject().getComponent<RectTransform>();
    if (rect && rect->canvasRect().size().x > 0.0f) {
        centre_ = rect->screenRect().center();
        pixelsPerUnit_ = rect->screenRect().size().x / rect->canvasRect().size().x;
    } else {
        // Not laid out on a canvas: the stick centres where the finger went down.
        Log::warningOnce("touch-joystick-rect:" + gameObject().path(),
                         "TouchJoystick on '" + gameObject().path() + "' has no laid-out RectTransform");
        centre_ = event.pressPosition;
        pixelsPerUnit_ = 1.0f;
    }
    follow(event);
}

void TouchJoystick::onDrag(const PointerEvent& event) {
    if (event.pointerId == pointer_) follow(event);
}

void TouchJoystick::onPointerUp(const PointerEvent& event) {
    if (event.pointerId == pointer_) release();
}

void TouchJoystick::onLiveChanged(bool live) {
    // Hidden mid-drag (the level ended): the up never comes, so let go here.
    if (!live && pointer_ != kNoPointer) release();
}

void TouchJoystick::follow(const PointerEvent& event) {
    // Window pixels are y down; the knob and the axes are y up.
    glm::vec2 offset = (event.position - centre_) / pixelsPerUnit_;
    offset.y = -offset.y;
    const float range = movementRange > 0.0f ? movementRange : 1.0f;
    const float length = glm::length(offset);
    if (length > range) offset *= range / length;
    value_ = offset / range;
    placeKnob(offset);
    publish();
}

void TouchJoystick::release() {
    pointer_ = kNoPointer;
    value_ = glm::vec2(0.0f);
    placeKnob(glm::vec2(0.0f));
    publish();
}

void TouchJoystick::placeKnob(glm::vec2 offset) {
    RectTransform* k = knob.get();
    if (!k) return;
    if (!knobHomeKnown_) {
        knobHome_ = k->anchoredPosition;
        knobHomeKnown_ = true;
    }
    k->anchoredPosition = knobHome_ + offset;
    knobOffset_ = offset;
}

void TouchJoystick::update() {
    if (!followAxes || pointer_ != kNoPointer || !knob.get()) return;
    glm::vec2 axes(Input::getAxis(horizontalAxis), Input::getAxis(verticalAxis));
    const float length = glm::length(axes);
    if (length > 1.0f) axes /= length; // W and D together: the rim, as a finger would have it
    placeKnob(axes * (movementRange > 0.0f ? movementRange : 1.0f));
}

void TouchJoystick::publish() {
    Input::setVirtualAxis(horizontalAxis, value_.x);
    Input::setVirtualAxis(verticalAxis, value_.y);
}

void TouchJoystick::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("horizontalAxis", horizontalAxis);
    v("verticalAxis", verticalAxis);
    v("knob", knob);
    v("movementRange", movementRange);
    v("followAxes", followAxes);
    v("value", value_);
    v("knobOffset", knobOffset_);
}

} // namespace engine
