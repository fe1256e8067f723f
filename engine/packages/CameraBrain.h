#pragma once

#include "engine/core/Behaviour.h"
#include "engine/packages/VirtualCamera.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// Sits on the main camera's object and moves it, every LateUpdate, to the pose of the live virtual
/// camera (or free-look camera) with the highest priority; of equal priorities the one that went live
/// last wins. When the shown camera changes it blends there over `defaultBlend` seconds (scaled time);
/// the first camera it takes after being enabled is a cut. Disabled, it leaves the camera alone (the
/// intro shots move it themselves).
class CameraBrain : public Behaviour {
public:
    float defaultBlend = 0.5f; ///< seconds of a blend between two virtual cameras; 0 cuts

    /// The virtual camera being shown (or blended to), or nullptr when none is live.
    VirtualCamera* activeCamera() const { return active_.get(); }
    /// True while a blend toward the active camera is under way.
    bool isBlending() const { return blending_; }
    /// Sets `defaultBlend` in seconds (negative is taken as 0).
    void setDefaultBlend(float seconds) { defaultBlend = seconds < 0.0f ? 0.0f : seconds; }

    void start() override;
    void onEnable() override;
    void lateUpdate() override;
    void visitFields(FieldVisitor& v) override;

private:
    VirtualCamera* pickCamera() const;

    Handle<VirtualCamera> active_;
    glm::vec3 fromPosition_{0.0f};
    glm::quat fromRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float blendElapsed_ = 0.0f;
    float blendDuration_ = 0.0f;
    bool blending_ = false;
};

} // namespace engine
