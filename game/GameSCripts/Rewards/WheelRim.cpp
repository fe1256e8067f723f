/*
 * Places the slots and pegs afresh from the object's z angle at start and in every lateUpdate, so
 * no error builds up from frame to frame.
 */
#include "game/GameSCripts/Rewards/WheelRim.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

#include <cmath>
#include <glm/trigonometric.hpp>

namespace {

// Clockwise from the top, in degrees, `r` canvas units out.
glm::vec2 onCircle(float degrees, float r) {
    // Sine for x and cosine for y put 0 degrees at the top: 90 degrees at radius 250 gives (250,
    // 0), to the right.
    const float a = glm::radians(degrees);
    return {r * std::sin(a), r * std::cos(a)};
}

} // namespace

void WheelRim::start() {
    Arrange();
}

void WheelRim::lateUpdate() {
    Arrange();
}

void WheelRim::Arrange() {
    if (slots.empty()) return;
    // Must round as SpinWheel's anglePerItem does, or pictures and prizes drift apart; 7 slots
    // give 51. The empty check above also prevents a division by zero.
    const float step = static_cast<float>(360 / static_cast<int>(slots.size()));
    const float angle = transform().localEulerAngles().z;
    for (size_t i = 0; i < slots.size(); ++i)
        if (engine::RectTransform* rect = slots[i].get())
            rect->anchoredPosition = onCircle(static_cast<float>(i) * step - angle, radius);
    // Half a step on: with 7 slots the first peg sits at 25.5 degrees.
    for (size_t i = 0; i < pegs.size(); ++i)
        if (engine::RectTransform* rect = pegs[i].get())
            rect->anchoredPosition = onCircle((static_cast<float>(i) + 0.5f) * step - angle, pegRadius);
}

void WheelRim::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("slots", slots);
    v("pegs", pegs);
    v("radius", radius);
    v("pegRadius", pegRadius);
}
