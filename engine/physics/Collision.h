#pragma once

#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <glm/vec3.hpp>
#include <vector>

namespace engine {

class GameObject;
class Transform;

/// One point of a contact, as the receiving side sees it.
struct ContactPoint {
    glm::vec3 point{0.0f};              ///< world position, metres (midway between both surfaces)
    glm::vec3 normal{0.0f, 1.0f, 0.0f}; ///< unit, pointing from the other collider towards this one
    float separation = 0.0f;            ///< metres; negative while the shapes overlap
};

/// What OnCollisionEnter/Exit tell about the other side of a contact. Built for the call; the handles
/// read empty once their targets are destroyed.
class Collision {
public:
    Handle<Collider> collider;           ///< the other collider
    Handle<Rigidbody> rigidbody;         ///< the other collider's body, empty for static geometry
    Handle<GameObject> object;           ///< the other body's object, or the other collider's when static
    glm::vec3 relativeVelocity{0.0f};    ///< the other's velocity minus this one's before the step, m/s
    std::vector<ContactPoint> contacts;  ///< empty on Exit

    /// The other body's object (the other collider's object when it has no body).
    GameObject& gameObject() const { return *object.get(); }
    /// The transform of gameObject().
    Transform& transform() const;
};

} // namespace engine
