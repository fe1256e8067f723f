#include "game/Photo/PhotoMoveButton.h"

#include "engine/core/Fields.h"

void PhotoMoveButton::onPointerDown(const engine::PointerEvent& event) { pointers_.insert(event.pointerId); }

void PhotoMoveButton::onPointerUp(const engine::PointerEvent& event) { pointers_.erase(event.pointerId); }

void PhotoMoveButton::onLiveChanged(bool live) {
    if (!live) pointers_.clear(); // hidden under a finger: the finger's lift never comes here
}

void PhotoMoveButton::visitFields(engine::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("direction", direction);
}
