/*
 * Turns two input axes into a yaw and a pitch, and those into a smoothed position on an orbit.
 * computePose works in a fixed order: read the axes, turn, move, then aim, so the view reflects
 * this frame's input. Damping starts from the position passed in, so that must still hold the last
 * pose.
 */
#include "engine/packages/FreeLookCamera.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

namespace engine {

void FreeLookCamera::clearAxisNames() {
    xAxisName.clear();
    yAxisName.clear();
}

void FreeLookCamera::zeroInput() {
    xAxisValue = 0.0f;
    yAxisValue = 0.0f;
}

void FreeLookCamera::computePose(float dt, glm::vec3& position, glm::quat& rotation) {
    if (!xAxisName.empty()) xAxisValue = Input::getAxis(xAxisName);
    if (!yAxisName.empty()) yAxisValue = Input::getAxis(yAxisName);
    // fmod keeps the sign, so yaw stays between -360 and 360: 350 + 5 * 3 makes 365, stored as 5.
    yaw = std::fmod(yaw + xAxisValue * xAxisSpeed, 360.0f);
    // std::clamp needs lo <= hi, so limits entered in swapped order are sorted first.
    const float lo = std::min(minPitch, maxPitch);
    const float hi = std::max(minPitch, maxPitch);
    pitch = std::clamp(pitch - yAxisValue * yAxisSpeed, lo, hi);

    GameObject* f = follow.get();
    GameObject* aim = lookAt.get() ? lookAt.get() : f;
    if (f) {
        const float y = glm::radians(yaw);
        const float p = glm::radians(pitch);
        const glm::vec3 back(-std::sin(y) * std::cos(p), std::sin(p), -std::cos(y) * std::cos(p));
        const glm::vec3 desired = f->transform().position() + back * radius + glm::vec3(0.0f, height, 0.0f);
        // The step doesn't depend on frame rate: with dt equal to damping it covers about 63% of
        // the gap. Zero damping or zero dt jumps straight there.
        if (damping > 0.0f && dt > 0.0f)
            position += (desired - position) * (1.0f - std::exp(-dt / damping));
        else
            position = desired;
    }
    aimAt(aim, position, rotation);
}

void FreeLookCamera::visitFields(FieldVisitor& v) {
    VirtualCamera::visitFields(v);
    v("radius", radius);
    v("height", height);
    v("xAxisSpeed", xAxisSpeed);
    v("yAxisSpeed", yAxisSpeed);
    v("xAxisName", xAxisName);
    v("yAxisName", yAxisName);
    v("xAxisValue", xAxisValue);
    v("yAxisValue", yAxisValue);
    v("yaw", yaw);
    v("pitch", pitch);
    v("minPitch", minPitch);
    v("maxPitch", maxPitch);
}

} // namespace engine
