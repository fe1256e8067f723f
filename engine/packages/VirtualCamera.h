#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// A camera placement that the CameraBrain on the main camera can take over. Each frame it moves its
/// own object to the pose it wants: at `follow` plus `followOffset` (world axes, so the shot does not
/// swing when the target turns), turned toward `lookAt`. Without a follow target it stays where it
/// is put; without a look-at target it keeps its rotation. The live one with the highest `priority`
/// is the one shown.
class VirtualCamera : public Behaviour {
public:
    Handle<GameObject> follow;         ///< object whose position the camera keeps to; may be empty
    Handle<GameObject> lookAt;         ///< object the camera aims at; may be empty
    glm::vec3 followOffset{0.0f, 2.0f, -5.0f}; ///< metres from `follow`, world axes
    int priority = 10;                 ///< the live camera with the highest priority is shown
    float damping = 0.0f;              ///< seconds to close most (63%) of the gap to the desired position; 0 snaps

    /// Sets `priority` (typical 10; higher wins).
    void setPriority(int value) { priority = value; }
    /// Follows and looks at `target` (nullptr clears both).
    void setTarget(GameObject* target);
    /// Moves the object to this frame's desired pose; runs once per frame however often it is called.
    void updatePose();
    /// The pose the camera holds now (world metres and rotation).
    glm::vec3 posePosition() const;
    glm::quat poseRotation() const;
    /// Larger for a camera that went live later; ties of priority go to the larger.
    uint64_t liveStamp() const { return liveStamp_; }

    void lateUpdate() override;
    void onLiveChanged(bool live) override;
    void visitFields(FieldVisitor& v) override;

protected:
    /// The pose this kind of camera wants this frame; `dt` scaled seconds.
    virtual void computePose(float dt, glm::vec3& position, glm::quat& rotation);
    /// Turns `rotation` toward `target` if there is one (and it is not on top of `position`).
    static void aimAt(const GameObject* target, const glm::vec3& position, glm::quat& rotation);

private:
    int64_t lastFrame_ = -1;
    uint64_t liveStamp_ = 0;
    bool snapNext_ = true; // the first pose after going live is not damped
};

} // namespace engine
