#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsWorld.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>

namespace engine {

namespace detail {
struct BodySlot;
}

/// How addForce and addTorque treat their vector.
enum class ForceMode {
    Force,          ///< newtons (N·m for torque), spread over the next physics step: dv = F / m · dt
    Acceleration,   ///< m/s² over the next step, mass ignored: dv = a · dt
    Impulse,        ///< N·s at once: dv = J / m
    VelocityChange, ///< m/s at once, mass ignored
};

/// Bits of Rigidbody::constraints: axes along or about which the physics never moves the body.
namespace RigidbodyConstraints {
constexpr int None = 0;
constexpr int FreezePositionX = 1 << 1;
constexpr int FreezePositionY = 1 << 2;
constexpr int FreezePositionZ = 1 << 3;
constexpr int FreezeRotationX = 1 << 4;
constexpr int FreezeRotationY = 1 << 5;
constexpr int FreezeRotationZ = 1 << 6;
constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
constexpr int FreezeAll = FreezePosition | FreezeRotation;
} // namespace RigidbodyConstraints

/// Puts its object under the physics: a body made of the colliders on the object and its children
/// (down to the next Rigidbody). Dynamic bodies are simulated and write their pose back to the
/// transform after each step; kinematic ones follow the transform and push dynamic ones. Setting the
/// transform of a dynamic body teleports it. No interpolation: the transform moves at the fixed steps.
class Rigidbody final : public Component {
public:
    /// Kilograms, > 0; typical 1 (a crate) to 80 (a person). The centre of mass is the object's origin.
    float mass() const { return mass_; }
    void setMass(float kilograms);
    /// Linear drag in 1/s: each step velocity is multiplied by 1 / (1 + drag · dt). 0 (default) to ~10.
    float drag() const { return drag_; }
    void setDrag(float perSecond);
    /// Angular drag in 1/s, as drag; default 0.05.
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float perSecond);
    /// A kinematic body is moved by its transform (or movePosition), not by forces or contacts.
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);
    /// World gravity (0, -9.81, 0) m/s² acts on the body while true (default).
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    /// RigidbodyConstraints bits; frozen axes keep their position or rotation.
    int constraints() const { return constraints_; }
    void setConstraints(int bits);

    /// Metres per second, world space.
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& metresPerSecond);
    /// Radians per second about world axes.
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& radiansPerSecond);
    /// The body's pose as the physics has it (the transform's after each step).
    glm::vec3 position() const;
    glm::quat rotation() const;

    /// Pushes the body at its centre of mass; ignored on kinematic bodies.
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// addForce with the vector in the object's local axes.
    void addRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
    /// Pushes at a world point, so that an off-centre push also turns the body.
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
    /// Turns the body about a world axis (length = strength); Force is N·m, Impulse N·m·s.
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);

    /// A physics move to a world position by the next step. Kinematic: a target the body reaches and
    /// pushes dynamic bodies on the way. Dynamic: the move is added to the body's own velocity for that one
    /// step (contacts stop it at walls; gravity and jumps go on) and taken off again after it.
    void movePosition(const glm::vec3& worldPosition);
    /// Turns to a world rotation at the next step (kinematic: a target; dynamic: set at the step's start).
    void moveRotation(const glm::quat& worldRotation);

    /// Puts the body to sleep until something touches or pushes it.
    void sleep();
    void wakeUp();
    /// True while a dynamic body rests asleep (not simulated).
    bool isSleeping() const;

    void visitFields(FieldVisitor& visitor) override;
    void onLiveChanged(bool live) override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    void markDirty(bool rebuild);

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    int constraints_ = RigidbodyConstraints::None;
    glm::vec3 velocity_{0.0f};        // kept while the body is out of the simulation
    glm::vec3 angularVelocity_{0.0f};
    std::optional<glm::vec3> moveTarget_;
    std::optional<glm::quat> moveRotationTarget_;
    bool sleepAsked_ = false;
    detail::BodySlot* slot_ = nullptr;
};

} // namespace engine
