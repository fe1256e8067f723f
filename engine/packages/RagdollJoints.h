#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

/// The velocity state of one ragdoll bone while the joints are solved.
struct RagdollBodyState {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 velocity{0.0f};        ///< m/s
    glm::vec3 angularVelocity{0.0f}; ///< rad/s
    float inverseMass = 0.0f;        ///< 1/kg; 0 = immovable
    float inverseInertia = 0.0f;     ///< 1/(kg m²), one value for every axis
};

/// A ball-and-socket joint between two bones, with a soft pull back to the relative turn it was built
/// with, so limbs swing rather than fold through the body.
struct RagdollJoint {
    int parent = 0;
    int child = 0;
    glm::vec3 parentAnchor{0.0f}; ///< the joint in the parent bone's frame, metres
    glm::vec3 childAnchor{0.0f};  ///< the joint in the child bone's frame
    glm::quat restTurn{1.0f, 0.0f, 0.0f, 0.0f}; ///< inverse(parent rotation) * child rotation at rest
};

/// Solves ball-and-socket joints on velocities, one sequential impulse at a time, before the physics
/// step integrates them: the step's contacts and gravity then act on a chain that holds together.
class RagdollJoints {
public:
    int iterations = 6;        ///< passes over every joint per step; 4..10
    float positionFix = 0.25f; ///< share of a joint's gap closed per step (Baumgarte); 0.1..0.4
    float turnStiffness = 0.01f; ///< share of the turn away from rest undone per step; 0 = limp
    float turnDamping = 0.15f;   ///< share of the relative spin taken out per step

    /// Adjusts the velocities in `bodies` so that every joint closes over a step of `dt` seconds.
    void solve(const std::vector<RagdollJoint>& joints, std::vector<RagdollBodyState>& bodies, float dt) const;
    /// Moves the bodies so that every joint meets again, the lighter side moving more: what a step's
    /// contacts and large turns pulled apart is closed before anyone sees it.
    void project(const std::vector<RagdollJoint>& joints, std::vector<RagdollBodyState>& bodies) const;
};

} // namespace engine
