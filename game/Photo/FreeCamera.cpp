/*
 * Moves a viewpoint by yaw, pitch and position, without roll, inside an upright cylinder. reset
 * sets the limits and starting pose, then turn, move and lift change them from input. Every
 * position change goes through clamped, and bad numbers are dropped before they can stick in the
 * state.
 */
#include "game/Photo/FreeCamera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

void FreeCamera::reset(const glm::vec3& position, const glm::quat& rotation, const Bounds& bounds) {
    bounds_ = bounds;
    bounds_.radius = std::max(bounds_.radius, 0.0f);
    // std::clamp needs its low limit no higher than its high one, so this must come before clamped
    // is called.
    bounds_.highest = std::max(bounds_.highest, bounds_.lowest);
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    yaw_ = glm::degrees(std::atan2(forward.x, forward.z));
    // Pitch is positive looking down: a forward y of -0.5 gives 30 degrees. The inner clamp keeps
    // rounding errors from making asin return NaN.
    pitch_ = std::clamp(glm::degrees(std::asin(std::clamp(-forward.y, -1.0f, 1.0f))), -kMaxPitch, kMaxPitch);
    position_ = clamped(position);
}

void FreeCamera::turn(float yawDegrees, float pitchDegrees) {
    if (!std::isfinite(yawDegrees) || !std::isfinite(pitchDegrees)) return;
    // fmod keeps the sign, so yaw lies between -360 and 360: 350 plus 20 becomes 10.
    yaw_ = std::fmod(yaw_ + yawDegrees, 360.0f);
    pitch_ = std::clamp(pitch_ + pitchDegrees, -kMaxPitch, kMaxPitch);
}

void FreeCamera::move(const glm::vec3& input, float seconds) {
    // Written as a negation so that a NaN time is refused too.
    if (!(seconds > 0.0f) || !std::isfinite(input.x + input.y + input.z)) return;
    const glm::vec3 in = glm::clamp(input, glm::vec3(-1.0f), glm::vec3(1.0f));
    // Forward and right along the floor: looking down does not make "forward" dive.
    const float y = glm::radians(yaw_);
    const glm::vec3 forward(std::sin(y), 0.0f, std::cos(y));
    const glm::vec3 right(forward.z, 0.0f, -forward.x);
    glm::vec3 flat = right * in.x + forward * in.z;
    if (glm::length(flat) > 1.0f) flat = glm::normalize(flat); // diagonals no faster
    position_ = clamped(position_ + (flat * moveSpeed + glm::vec3(0.0f, in.y * liftSpeed, 0.0f)) * seconds);
}

void FreeCamera::lift(float metres) {
    if (std::isfinite(metres)) position_ = clamped(position_ + glm::vec3(0.0f, metres, 0.0f));
}

// Pitch applies first and yaw then turns about the world's up axis, which keeps the horizon level.
glm::quat FreeCamera::rotation() const {
    return glm::angleAxis(glm::radians(yaw_), glm::vec3(0.0f, 1.0f, 0.0f)) *
           glm::angleAxis(glm::radians(pitch_), glm::vec3(1.0f, 0.0f, 0.0f));
}

glm::vec3 FreeCamera::clamped(glm::vec3 p) const {
    glm::vec2 across(p.x - bounds_.centre.x, p.z - bounds_.centre.z);
    // With radius 10, an offset of (30, 40) has length 50 and shrinks to (6, 8). The radius is
    // never negative, so d is above zero when dividing.
    if (const float d = glm::length(across); d > bounds_.radius) across *= bounds_.radius / d;
    p.x = bounds_.centre.x + across.x;
    p.z = bounds_.centre.z + across.y;
    p.y = std::clamp(p.y, bounds_.centre.y + bounds_.lowest, bounds_.centre.y + bounds_.highest);
    return p;
}

void FreeCamera::visitFields(engine::FieldVisitor& v) {
    v("moveSpeed", moveSpeed);
    v("liftSpeed", liftSpeed);
    v("bounds", bounds_);
    v("position", position_);
    v("yaw", yaw_);
    v("pitch", pitch_);
}
