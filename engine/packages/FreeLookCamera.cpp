#include "engine/packages/FreeLookCamera.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <vector>

namespace engine {

namespace {

constexpr float kStepThrough = 0.02f; // metres past a collider the camera sees through before casting on
constexpr int kMaxHops = 6;           // colliders seen through on one ray (characters standing in a row)

// Eases `value` toward `goal`, closing 63% of the gap every `seconds` (0 snaps).
float approach(float value, float goal, float seconds, float dt) {
    if (seconds <= 0.0f || dt <= 0.0f) return goal;
    return value + (goal - value) * (1.0f - std::exp(-dt / seconds));
}

} // namespace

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
    yaw = std::fmod(yaw + xAxisValue * xAxisSpeed, 360.0f);
    const float lo = std::min(minPitch, maxPitch);
    const float hi = std::max(minPitch, maxPitch);
    pitch = std::clamp(pitch - yAxisValue * yAxisSpeed, lo, hi);

    GameObject* f = follow.get();
    GameObject* aim = lookAt.get() ? lookAt.get() : f;
    if (f) {
        const float y = glm::radians(yaw);
        const float p = glm::radians(pitch);
        const glm::vec3 back(-std::sin(y) * std::cos(p), std::sin(p), -std::cos(y) * std::cos(p));
        const glm::vec3 target = f->transform().position();
        const glm::vec3 desired = target + back * radius + glm::vec3(0.0f, height, 0.0f);
        // Pulled in, the camera is not where its orbit is: the orbit is damped on its own.
        const glm::vec3 from = avoidObstacles ? orbit_ : position;
        orbit_ = damping > 0.0f && dt > 0.0f ? from + (desired - from) * (1.0f - std::exp(-dt / damping)) : desired;
        position = avoidObstacles ? keepInView(target, dt) : orbit_;
    }
    aimAt(aim, position, rotation);
}

glm::vec3 FreeLookCamera::keepInView(const glm::vec3& ground, float dt) {
    const glm::vec3 focus = ground + glm::vec3(0.0f, focusHeight, 0.0f);
    const glm::vec3 line = orbit_ - focus;
    const float whole = glm::length(line);
    if (whole < 1e-4f) return orbit_;
    float allowed = whole;
    if (auto* physics = gameObject().world().findSystem<PhysicsWorld>())
        allowed = clearDistance(*physics, ground, focus, orbit_);
    allowed = std::clamp(allowed, std::min(minDistance, whole), whole);
    obstructed = allowed < whole - 1e-3f;
    // In fast, so a wall is never in shot for long; out slowly, so passing a chair leg does not pump.
    if (dt <= 0.0f || distance <= 0.0f)
        distance = allowed;
    else
        distance = approach(distance, allowed, allowed < distance ? pullInTime : easeOutTime, dt);
    distance = std::min(distance, whole);
    return focus + line / whole * distance;
}

float FreeLookCamera::clearDistance(PhysicsWorld& physics, const glm::vec3& ground, const glm::vec3& focus,
                                    const glm::vec3& wanted) const {
    const glm::vec3 line = wanted - focus;
    const float whole = glm::length(line);
    if (whole < 1e-4f) return whole;
    const glm::vec3 dir = line / whole;
    float allowed = whole;

    // The sight line and a ray to either side of the lens: what would hide the target or come between
    // it and the lens (the levels have no ceilings, and the sight line meets the floor first).
    const glm::vec3 side = std::abs(dir.y) > 0.999f ? glm::vec3(1.0f, 0.0f, 0.0f)
                                                    : glm::normalize(glm::cross(dir, glm::vec3(0.0f, 1.0f, 0.0f)));
    const std::array<glm::vec3, 3> ends = {wanted, wanted + side * cameraRadius, wanted - side * cameraRadius};
    std::vector<PhysicsWorld::Ray> rays;
    rays.reserve(ends.size() + 1);
    for (const glm::vec3& end : ends) {
        const glm::vec3 ray = end - focus;
        const float length = glm::length(ray);
        rays.push_back({focus, ray / length, length + cameraRadius});
    }

    // A wall the orbit puts the camera behind, even one it could look over, fills the bottom of the
    // picture: a level probe at wall height keeps the camera on the target's side of it.
    glm::vec3 across(line.x, 0.0f, line.z);
    const float acrossLength = glm::length(across);
    const float acrossPerMetre = acrossLength / whole; // how far out the camera goes per metre of line
    const bool probing = acrossPerMetre > 0.05f;
    if (probing)
        rays.push_back({ground + glm::vec3(0.0f, wallProbeHeight, 0.0f), across / acrossLength, acrossLength + cameraRadius});

    // The rays start side by side, so one search of the level serves them all.
    const auto firstHits = physics.raycastEach(rays);
    for (size_t i = 0; i < ends.size(); ++i)
        if (auto hit = firstObstacle(physics, rays[i], firstHits[i]))
            allowed = std::min(allowed, *hit * glm::dot(rays[i].direction, dir) - cameraRadius);
    if (probing)
        if (auto hit = firstObstacle(physics, rays.back(), firstHits.back()))
            allowed = std::min(allowed, (*hit - cameraRadius) / acrossPerMetre);
    return std::max(allowed, 0.0f);
}

std::optional<float> FreeLookCamera::firstObstacle(PhysicsWorld& physics, const PhysicsWorld::Ray& ray,
                                                   std::optional<RaycastHit> hit) const {
    const glm::vec3& origin = ray.origin;
    const glm::vec3& dir = ray.direction;
    const float length = ray.maxDistance;
    float travelled = 0.0f;
    for (int hop = 0; hop < kMaxHops && travelled < length; ++hop) {
        if (hop > 0) hit = physics.raycast(origin + dir * travelled, dir, length - travelled);
        if (!hit) return std::nullopt;
        const float at = travelled + hit->distance;
        if (hit->collider && isObstacle(*hit->collider)) return at;
        travelled = at + kStepThrough;
    }
    return std::nullopt;
}

bool FreeLookCamera::isObstacle(const Collider& collider) const {
    const GameObject& owner = collider.owner();
    return std::any_of(obstacleTags.begin(), obstacleTags.end(),
                       [&](const std::string& tag) { return owner.compareTag(tag); });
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
    v("avoidObstacles", avoidObstacles);
    v("obstacleTags", obstacleTags);
    v("focusHeight", focusHeight);
    v("cameraRadius", cameraRadius);
    v("wallProbeHeight", wallProbeHeight);
    v("minDistance", minDistance);
    v("pullInTime", pullInTime);
    v("easeOutTime", easeOutTime);
    v("distance", distance);
    v("obstructed", obstructed);
}

} // namespace engine
