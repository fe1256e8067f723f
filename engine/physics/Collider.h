#pragma once

#include "engine/core/Behaviour.h"
#include "engine/physics/PhysicsWorld.h"

#include <glm/vec3.hpp>

namespace engine {

class Rigidbody;
namespace detail {
struct ColliderSlot;
}

/// The unscaled shape a collider asks the physics world for; the world applies the lossy scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    glm::vec3 size{1.0f}; ///< box: full edge lengths, metres
    float radius = 0.5f;  ///< sphere and capsule, metres
    float height = 2.0f;  ///< capsule: end to end with both caps, metres
    int axis = 1;         ///< capsule: 0 x, 1 y, 2 z of the object
    bool operator==(const ColliderShape&) const = default;
};

/// A collision volume: part of the nearest Rigidbody's compound shape at or above its object, else static
/// level geometry (a trigger when isTrigger). Exit rule: when a collider in contact or overlap stops being
/// live (disabled, deactivated or destroyed) only the OTHER side gets one Exit, at the next physics step's
/// events, or at once when the collider is destroyed; its own side gets none.
class Collider : public Behaviour {
public:
    bool isTrigger = false;       ///< overlaps raise OnTriggerEnter/Exit and never push
    glm::vec3 center{0.0f};       ///< offset in the object's local space, metres (scaled with it)
    float friction = 0.6f;        ///< 0 ice .. 1 rubber; a pair uses the average of both
    float bounciness = 0.0f;      ///< 0 dead .. 1 fully elastic; a pair uses the average of both

    /// The live Rigidbody this collider moves with (on its object or a parent), or nullptr for static ones.
    Rigidbody* attachedRigidbody() const;
    /// The object a touch by this collider stands for: its own object when that carries a tag, else the
    /// object of the body it moves with, so the untagged parts of a character (hands, a shield volume)
    /// count as the tagged character. Tag tests and look-ups on whatever entered a trigger go through it.
    GameObject& owner() const;
    /// The shape before scaling (what the fields say).
    virtual ColliderShape shape() const = 0;

    void visitFields(FieldVisitor& visitor) override;
    void onLiveChanged(bool live) override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    detail::ColliderSlot* slot_ = nullptr;
};

} // namespace engine
