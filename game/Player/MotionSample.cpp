#include "game/Player/MotionSample.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace {
float Heading(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(f.x, f.z));
}
} // namespace

void MotionSample::Feed(const glm::vec3& position, const glm::quat& rotation, float dt) {
    if (dt <= 0.0f) return;
    if (!_has) {
        _position = position;
        _rotation = rotation;
        _has = true;
        return;
    }
    const glm::vec3 velocity = (position - _position) / dt;
    float turn = Heading(rotation) - Heading(_rotation);
    if (turn > 180.0f) turn -= 360.0f;
    if (turn < -180.0f) turn += 360.0f;
    _position = position;
    _rotation = rotation;
    if (glm::length(velocity) > teleportSpeed) {
        Reset();
        _has = true;
        _position = position;
        _rotation = rotation;
        return;
    }
    // The body moves in 20 ms physics steps and frames are not in step with them: a frame sees zero,
    // one or two steps. Smoothing the speed over about 0.1 s, then its change, hides that beat.
    const float k = std::min(1.0f, dt / smoothing);
    const glm::vec3 smoothed = _velocity + (velocity - _velocity) * k;
    _acceleration += ((smoothed - _velocity) / dt - _acceleration) * k;
    _velocity = smoothed;
    _yawRate += (turn / dt - _yawRate) * k;
}

glm::vec3 MotionSample::localAcceleration() const { return glm::inverse(_rotation) * _acceleration; }

float MotionSample::groundSpeed() const { return std::sqrt(_velocity.x * _velocity.x + _velocity.z * _velocity.z); }
