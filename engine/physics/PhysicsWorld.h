#pragma once

#include "engine/core/WorldSystem.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class World;
class Collider;
class Rigidbody;

/// The nearest hit of a ray.
struct RaycastHit {
    glm::vec3 point{0.0f};  ///< world position, metres
    glm::vec3 normal{0.0f}; ///< unit surface normal at the point
    float distance = 0.0f;  ///< from the ray origin, metres
    Collider* collider = nullptr; ///< valid until the end of the frame
};

/// One segment of the physics debug view.
struct DebugLine {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    glm::vec3 colour{1.0f}; ///< RGB 0..1: grey static, green trigger, cyan kinematic, orange awake, blue asleep, red contact normals
};

/// The World's rigid-body physics (Bullet): one 0.02 s step per engine fixed step, then the contact and
/// trigger events of that step. Obtain it with World::system<PhysicsWorld>(). Queries see colliders where
/// the last step left them (plus colliders added since, where their transforms are).
class PhysicsWorld : public WorldSystem {
public:
    static constexpr int kLayerCount = 32;
    static constexpr uint32_t kAllLayers = 0xffffffffu;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// One physics step of `dt` seconds (the engine passes 0.02) and its events.
    void fixedStep(float dt) override;

    /// m/s²; default (0, -9.81, 0).
    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& metresPerSecondSquared);
    /// Whether objects on layers `a` and `b` (0..31) touch; symmetric, all pairs collide by default.
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    /// The nearest collider along the ray within `maxDistance` metres whose object's layer is in
    /// `layerMask` (bit n = layer n); triggers only when `includeTriggers`.
    std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      uint32_t layerMask = kAllLayers, bool includeTriggers = false);
    /// A ray for raycastEach: from `origin` along `direction` for at most `maxDistance` metres.
    struct Ray {
        glm::vec3 origin{0.0f};
        glm::vec3 direction{0.0f, 0.0f, 1.0f};
        float maxDistance = std::numeric_limits<float>::infinity();
    };
    /// Each ray's nearest hit, as raycast finds it, from one broadphase search for all of them: for
    /// rays that start close together (a camera's sight lines), which would each search the same
    /// part of the level.
    std::vector<std::optional<RaycastHit>> raycastEach(const std::vector<Ray>& rays, uint32_t layerMask = kAllLayers,
                                                       bool includeTriggers = false);
    /// Every collider touching the sphere (radius in metres), each once, in registration order.
    std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius, uint32_t layerMask = kAllLayers,
                                         bool includeTriggers = false);

    /// Wireframes of every collider and the current contact normals, rebuilt on each call.
    const std::vector<DebugLine>& debugLines();
    /// A hash of every body's position, rotation and velocities (bit-exact), for determinism tests.
    uint64_t stateHash() const;
    /// Bodies and colliders currently in the simulation.
    size_t bodyCount() const;
    size_t colliderCount() const;

    // Called by Rigidbody and Collider when they become live or stop being live; not for game code.
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void colliderDestroyed(Collider& collider);

    struct Impl; // Bullet-side state (PhysicsInternal.h)

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
