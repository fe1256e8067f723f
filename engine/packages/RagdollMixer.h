#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/packages/RagdollJoints.h"
#include "engine/physics/Rigidbody.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace engine {

/// One bone of a ragdoll: a physics object (a Rigidbody with a collider, authored where its part
/// stands at rest) and the posed part of the character it moves.
struct RagdollBone {
    std::string part;        ///< the posed part below the mixer's object ("Body", "Head", "ArmL", …)
    Handle<GameObject> body; ///< the bone's physics object
    int parent = -1;         ///< index of the bone it hangs from; -1 for the root bone (bones[0])

    void visitFields(FieldVisitor& v);
};

/// Blends a character between its animation and a ragdoll of physics bones.
///
/// In "default" the bones follow the animated parts (driven by velocity, without gravity and on a
/// layer that touches nothing), so they can be queried for hits and carry the swing's speed into a
/// fall. In "dead" they drop under gravity, held together by ball joints, and the parts blend over
/// to them within `blendSeconds`; back in "default" the parts blend back to the animation and the
/// bones follow it again. Bones sit under the character's parent, not the character, so moving the
/// character never drags a falling ragdoll with it.
///
/// Requirements: each bone's part is a child of its parent bone's part; the character's own colliders
/// sit on a layer other than 0 (so they can be kept out of the ragdoll's way).
class RagdollMixer : public Behaviour {
public:
    static constexpr const char* kDefault = "default";
    static constexpr const char* kDead = "dead";

    std::vector<RagdollBone> bones; ///< bones[0] is the root bone (the hips)
    float blendSeconds = 0.35f;     ///< seconds of a blend between animation and ragdoll
    int poseLayer = 30;             ///< bones' layer while animated: collides with nothing
    int ragdollLayer = 31;          ///< bones' layer while loose: the world, not each other or fighters
    RagdollJoints joints;           ///< solver settings

    /// Starts a blend to the state "dead" (ragdoll) or "default" (animation); other names are refused
    /// with a warning. Repeating the current state does nothing.
    void transitionToState(const std::string& state);
    const std::string& state() const { return state_; }
    /// 0 = the parts show the animation, 1 = the ragdoll.
    float ragdollWeight() const { return weight_; }
    /// The root bone's rigid body, or nullptr before the bones are bound (or when they are missing).
    Rigidbody* rootBoneRigidbody() const;
    /// The root bone's world pose (the mixer object's own while there is no root bone).
    glm::vec3 rootBonePosition() const;
    glm::quat rootBoneRotation() const;
    /// True once every bone was found and bound (when the component starts).
    bool isBound() const { return bound_; }

    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onLiveChanged(bool live) override;
    void onDestroy() override;
    void visitFields(FieldVisitor& v) override;

private:
    struct Bound {
        Handle<GameObject> part;
        Handle<Rigidbody> rb;
        glm::vec3 offsetPosition{0.0f}; // the bone in its part's frame
        glm::quat offsetRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 animLocalPosition{0.0f}; // the part's pose as the animation last left it
        glm::quat animLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 writtenPosition{0.0f};   // what this mixer wrote there
        glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool written = false;
        float inverseInertia = 0.0f;
    };

    void bind();
    void setLoose(bool loose);
    void drive(float dt);
    void readBodies();
    void solveJoints(float dt);
    void closeJoints();
    void pose();
    void worldOfPart(size_t i, glm::vec3& position, glm::quat& rotation) const;
    void setBonesActive(bool active);

    std::string state_ = kDefault;
    float weight_ = 0.0f;
    bool bound_ = false;
    bool tried_ = false;
    bool loose_ = false;
    std::vector<Bound> bound;
    std::vector<RagdollJoint> jointList_;
    std::vector<RagdollBodyState> scratch_;
};

} // namespace engine
