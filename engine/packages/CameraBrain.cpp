#include "engine/packages/CameraBrain.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/packages/VirtualCameraRegistry.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace engine {

void CameraBrain::start() {
    // Still moves its object, so a rig on a plain pivot works; but that is rarely what was meant.
    if (!gameObject().getComponent<Camera>())
        Log::warning("CameraBrain on '" + gameObject().path() + "' has no Camera beside it; it moves the object only");
}

void CameraBrain::onEnable() {
    // A camera taken up again after a pause in control is a cut, not a blend from a stale pose.
    active_ = nullptr;
    blending_ = false;
}

namespace {
// Live cameras still count until the end of the frame; one whose object (or an ancestor) is on its
// way out does not.
bool leaving(const VirtualCamera& cam) {
    for (const Transform* t = &cam.transform(); t; t = t->parent())
        if (t->gameObject().isPendingDestroy()) return true;
    return false;
}
} // namespace

VirtualCamera* CameraBrain::pickCamera() const {
    const auto* registry = gameObject().world().findSystem<VirtualCameraRegistry>();
    if (!registry) return nullptr;
    VirtualCamera* best = nullptr;
    for (VirtualCamera* cam : registry->cameras()) {
        if (!cam->isActiveAndEnabled() || leaving(*cam)) continue;
        if (!best || cam->priority > best->priority ||
            (cam->priority == best->priority && cam->liveStamp() > best->liveStamp()))
            best = cam;
    }
    return best;
}

void CameraBrain::lateUpdate() {
    VirtualCamera* next = pickCamera();
    if (!next) {
        active_ = nullptr;
        blending_ = false;
        return;
    }
    Transform& t = transform();
    if (next != active_.get()) {
        const bool hadCamera = static_cast<bool>(active_);
        active_ = next;
        blending_ = hadCamera && defaultBlend > 0.0f;
        blendElapsed_ = 0.0f;
        blendDuration_ = defaultBlend;
        fromPosition_ = t.position();
        fromRotation_ = t.rotation();
    }
    next->updatePose();
    const glm::vec3 toPosition = next->posePosition();
    const glm::quat toRotation = next->poseRotation();
    if (!blending_) {
        t.setPosition(toPosition);
        t.setRotation(toRotation);
        return;
    }
    blendElapsed_ += Time::deltaTime();
    const float u = std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f);
    const float eased = u * u * (3.0f - 2.0f * u);
    t.setPosition(glm::mix(fromPosition_, toPosition, eased));
    t.setRotation(glm::slerp(fromRotation_, toRotation, eased));
    if (u >= 1.0f) blending_ = false;
}

void CameraBrain::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("defaultBlend", defaultBlend);
}

} // namespace engine
