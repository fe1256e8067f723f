/*
 * Holds ragdoll bones together at their joints in two separate ways. solve changes only
 * velocities: one turn pass towards the rest pose, then repeated point passes that pull the
 * anchors together. project changes only positions. Both work in place on the caller's bodies, so
 * each joint sees what earlier ones did, and both skip joints whose indices fall outside the list.
 */
#include "engine/packages/RagdollJoints.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace engine {

namespace {

glm::mat3 cross(const glm::vec3& r) {
    // The matrix that gives r × v (columns of glm matrices come first).
    return glm::mat3(glm::vec3(0.0f, r.z, -r.y), glm::vec3(-r.z, 0.0f, r.x), glm::vec3(r.y, -r.x, 0.0f));
}

void solvePoint(const RagdollJoint& j, RagdollBodyState& a, RagdollBodyState& b, float dt, float fix) {
    const glm::vec3 ra = a.rotation * j.parentAnchor;
    const glm::vec3 rb = b.rotation * j.childAnchor;
    const glm::vec3 gap = (b.position + rb) - (a.position + ra);
    const glm::vec3 relative = (b.velocity + glm::cross(b.angularVelocity, rb)) - (a.velocity + glm::cross(a.angularVelocity, ra));
    // The change in relative velocity needed: cancel the present drift and close part of the gap.
    // A 0.04 m gap with fix 0.25 and dt 0.02 asks for 0.5 m/s.
    const glm::vec3 wanted = -gap * (fix / dt) - relative;
    const glm::mat3 ca = cross(ra), cb = cross(rb);
    // How much relative velocity at the joint a unit impulse yields, from both masses and both
    // lever arms. With two immovable bodies it is zero and cannot be inverted, hence the check
    // below.
    const glm::mat3 k = glm::mat3(a.inverseMass + b.inverseMass) - ca * ca * a.inverseInertia - cb * cb * b.inverseInertia;
    if (std::abs(glm::determinant(k)) < 1e-9f) return;
    const glm::vec3 impulse = glm::inverse(k) * wanted;
    b.velocity += impulse * b.inverseMass;
    b.angularVelocity += glm::cross(rb, impulse) * b.inverseInertia;
    // Equal and opposite to the child's share, so the joint adds no net momentum.
    a.velocity -= impulse * a.inverseMass;
    a.angularVelocity -= glm::cross(ra, impulse) * a.inverseInertia;
}

void solveTurn(const RagdollJoint& j, RagdollBodyState& a, RagdollBodyState& b, float dt, float stiffness, float damping) {
    const float total = a.inverseInertia + b.inverseInertia;
    if (total <= 0.0f) return;
    // The turn still to go, from where the child is to where rest would put it, as an angular velocity.
    glm::quat error = (a.rotation * j.restTurn) * glm::inverse(b.rotation);
    // A quaternion and its negative are the same turn; a positive w picks the short way round.
    if (error.w < 0.0f) error = -error;
    const float s = std::sqrt(std::max(0.0f, 1.0f - error.w * error.w));
    glm::vec3 pull(0.0f);
    // Axis times angle, with s the sine of the half angle. Near zero the axis is undefined, so the
    // pull stays 0 and only damping acts.
    if (s > 1e-5f) pull = glm::vec3(error.x, error.y, error.z) / s * (2.0f * std::acos(std::min(1.0f, error.w)));
    const glm::vec3 spin = b.angularVelocity - a.angularVelocity;
    const glm::vec3 change = pull * (stiffness / dt) - spin * damping;
    // Shared by inverse inertia: with 3 for the child and 1 for the parent, the child takes three
    // quarters of the change.
    b.angularVelocity += change * (b.inverseInertia / total);
    a.angularVelocity -= change * (a.inverseInertia / total);
}

} // namespace

void RagdollJoints::solve(const std::vector<RagdollJoint>& joints, std::vector<RagdollBodyState>& bodies, float dt) const {
    if (dt <= 0.0f) return;
    const int n = static_cast<int>(bodies.size());
    // Runs before the point passes, so that they have the last word and the joints stay closed.
    for (const RagdollJoint& j : joints)
        if (j.parent >= 0 && j.parent < n && j.child >= 0 && j.child < n)
            solveTurn(j, bodies[size_t(j.parent)], bodies[size_t(j.child)], dt, turnStiffness, turnDamping);
    for (int pass = 0; pass < iterations; ++pass) // the bias stays in every pass, or later passes would undo it
        for (const RagdollJoint& j : joints)
            if (j.parent >= 0 && j.parent < n && j.child >= 0 && j.child < n && j.parent != j.child)
                solvePoint(j, bodies[size_t(j.parent)], bodies[size_t(j.child)], dt, positionFix);
}

void RagdollJoints::project(const std::vector<RagdollJoint>& joints, std::vector<RagdollBodyState>& bodies) const {
    const int n = static_cast<int>(bodies.size());
    // Closing one joint can reopen its neighbour in a chain; the second pass reduces what is left.
    for (int pass = 0; pass < 2; ++pass)
        for (const RagdollJoint& j : joints) {
            if (j.parent < 0 || j.parent >= n || j.child < 0 || j.child >= n || j.parent == j.child) continue;
            RagdollBodyState& a = bodies[size_t(j.parent)];
            RagdollBodyState& b = bodies[size_t(j.child)];
            const float total = a.inverseMass + b.inverseMass;
            if (total <= 0.0f) continue;
            const glm::vec3 gap = (b.position + b.rotation * j.childAnchor) - (a.position + a.rotation * j.parentAnchor);
            // Inverse masses of 3 (child) and 1 (parent) split a 0.04 m gap into 0.03 and 0.01; an
            // immovable body stays put.
            b.position -= gap * (b.inverseMass / total);
            a.position += gap * (a.inverseMass / total);
        }
}

} // namespace engine
