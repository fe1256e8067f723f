/*
 * Places a camera object once per frame and enrols it in its world's VirtualCameraRegistry while
 * live. updatePose() passes the current transform through computePose(), which moves the position
 * first and then aims from that new position, and writes the result back.
 */
#include "engine/packages/VirtualCamera.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/packages/VirtualCameraRegistry.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

namespace {
uint64_t nextLiveStamp = 0;
} // namespace

void VirtualCamera::setTarget(GameObject* target) {
    follow = target;
    lookAt = target;
}

void VirtualCamera::updatePose() {
    // Whichever caller comes first in a frame does the work; a second damped step would close the
    // gap too fast.
    if (lastFrame_ == Time::frameCount()) return;
    lastFrame_ = Time::frameCount();
    Transform& t = transform();
    glm::vec3 position = t.position();
    glm::quat rotation = t.rotation();
    const float dt = snapNext_ ? 0.0f : Time::deltaTime();
    computePose(dt, position, rotation);
    snapNext_ = false;
    t.setPosition(position);
    t.setRotation(rotation);
}

glm::vec3 VirtualCamera::posePosition() const { return transform().position(); }
glm::quat VirtualCamera::poseRotation() const { return transform().rotation(); }

void VirtualCamera::computePose(float dt, glm::vec3& position, glm::quat& rotation) {
    if (GameObject* f = follow.get()) {
        const glm::vec3 desired = f->transform().position() + followOffset;
        // Exponential easing closes the same share of the gap at any frame rate: damping 0.5 and
        // dt 0.5 give 1 - e^-1, about 63%. A dt of 0 takes the snap branch, which is how snapNext_
        // works.
        if (damping > 0.0f && dt > 0.0f)
            position += (desired - position) * (1.0f - std::exp(-dt / damping));
        else
            position = desired;
    }
    aimAt(lookAt.get(), position, rotation);
}

void VirtualCamera::aimAt(const GameObject* target, const glm::vec3& position, glm::quat& rotation) {
    if (!target) return;
    const glm::vec3 dir = target->transform().position() - position;
    const float len = glm::length(dir);
    // Too close to give a direction, so the rotation is kept.
    if (len < 1e-4f) return;
    const glm::vec3 forward = dir / len;
    // Looking straight up or down: borrow another up so the rotation stays defined.
    const glm::vec3 up = std::abs(forward.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    rotation = glm::quatLookAtLH(forward, up);
}

void VirtualCamera::lateUpdate() { updatePose(); }

void VirtualCamera::onLiveChanged(bool live) {
    gameObject().world().enrol<VirtualCameraRegistry>(*this, live);
    if (live) {
        liveStamp_ = ++nextLiveStamp;
        snapNext_ = true;
        // Lets a pose be computed again even if one already ran this frame.
        lastFrame_ = -1;
    }
}

void VirtualCamera::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("follow", follow);
    v("lookAt", lookAt);
    v("followOffset", followOffset);
    v("priority", priority);
    v("damping", damping);
}

} // namespace engine
