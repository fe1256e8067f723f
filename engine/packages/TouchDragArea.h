#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerHandler.h"

#include <string>

namespace engine {

/// An on-screen area that turns a drag on it into look input: while a finger or the mouse that went
/// down on the area moves, the two axes read its movement (0.1 units per pixel × sensitivity, per
/// frame, y up). While an area is live it is the only way the mouse looks, so the camera turns only
/// while the player drags there and not while working the stick or the buttons.
class TouchDragArea : public Behaviour, public PointerHandler {
public:
    std::string horizontalAxis = "Mouse X";
    std::string verticalAxis = "Mouse Y";
    float sensitivity = 1.0f; ///< multiplies the 0.1 units per pixel

    bool isDragging() const { return pointer_ != kNoPointer; }

    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onLiveChanged(bool live) override;
    void visitFields(FieldVisitor& v) override;

private:
    static constexpr int kNoPointer = -1000;
    int pointer_ = kNoPointer;
    bool claimed_ = false;
};

} // namespace engine
