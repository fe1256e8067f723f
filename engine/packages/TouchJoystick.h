#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerHandler.h"

#include <glm/vec2.hpp>
#include <string>

namespace engine {

class RectTransform;

/// An on-screen stick: a drag that starts inside its rect moves the knob with the pointer (up to
/// `movementRange` from the centre) and holds the two axes at the knob's deflection, -1..1 each and
/// at most 1 together. Letting go, or hiding the stick, brings the knob home and the axes to 0. Works
/// with a finger or the mouse. While nobody drags it, the knob shows what the two axes read from the
/// keys, a pad or a script, so a stick on screen never contradicts the movement.
class TouchJoystick : public Behaviour, public PointerHandler {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    Handle<RectTransform> knob;   ///< moved by the drag (a child centred in the stick); may be empty
    float movementRange = 100.0f; ///< knob travel in canvas units (pixels at the reference resolution)
    bool followAxes = true;       ///< the knob follows the axes while the stick is not dragged

    /// The deflection now, -1..1 each (y up).
    glm::vec2 value() const { return value_; }
    bool isDragging() const { return pointer_ != kNoPointer; }
    /// Where the knob is now, from its home, in canvas units (y up).
    glm::vec2 knobOffset() const { return knobOffset_; }

    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onLiveChanged(bool live) override;
    void update() override;
    void visitFields(FieldVisitor& v) override;

private:
    static constexpr int kNoPointer = -1000;
    void follow(const PointerEvent& event);
    void release();
    void publish();
    void placeKnob(glm::vec2 offset);


    glm::vec2 value_{0.0f};
    glm::vec2 knobHome_{0.0f};    // where the knob rests, taken before it first moves
    bool knobHomeKnown_ = false;
    glm::vec2 knobOffset_{0.0f};
    glm::vec2 centre_{0.0f};      // window pixels
    float pixelsPerUnit_ = 1.0f;  // window pixels per canvas unit where the stick is drawn
    int pointer_ = kNoPointer;
};

} // namespace engine
