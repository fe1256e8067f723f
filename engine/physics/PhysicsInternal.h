#pragma once

// Bullet-side state of the physics world, shared by PhysicsWorld.cpp, PhysicsEvents.cpp and Rigidbody.cpp.
// Game code never includes this.

#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerDispatcher.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class World;
class GameObject;

namespace detail {

struct BodySlot;
struct ColliderSlot;

enum class ProxyKind { Static, Kinematic, Dynamic };

inline btVector3 toBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion toBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

/// The user pointer of every Bullet object we add: what it stands for.
struct Proxy {
    BodySlot* body = nullptr;         // the body it is or follows; null for static geometry
    ColliderSlot* collider = nullptr; // the one collider it stands for; null for a body's own shape
    bool trigger = false;
    int layer = 0;
};

/// What a collider's Bullet shape was built from (scaled); a change rebuilds it.
struct ShapeKey {
    int kind = -1;
    glm::vec3 dims{0.0f}; // box half extents; sphere (r); capsule (r, half cylinder height)
    int axis = 1;
    bool operator==(const ShapeKey&) const = default;
};

struct ColliderSlot {
    uint64_t id = 0;
    Collider* collider = nullptr;
    Handle<Collider> handle;
    bool placed = false;
    BodySlot* body = nullptr; // owning body (solid part of its shape, or a trigger following it)
    ShapeKey key;
    ColliderShape keyShape;       // what `key` was made from: the collider's fields and its lossy scale
    glm::vec3 keyScale{0.0f};
    bool trigger = false;
    int layer = 0;
    float friction = 0.6f;
    float bounciness = 0.0f;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; // own object: static geometry or a trigger
    Proxy proxy;
    glm::vec3 localPosition{0.0f}; // pose in the body's frame (solids)
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    int pairCount = 0;             // entries in `pairs` that name this collider
    glm::vec3 lastPosition{0.0f};  // own object's pose as last given to Bullet
    glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // What the last pose check saw: the transform's version and the centre (own objects), and for a
    // solid also its body's version; unchanged, the pose cannot have changed.
    uint64_t poseVersion = ~0ull;
    uint64_t bodyPoseVersion = ~0ull;
    glm::vec3 poseCenter{0.0f};
};

struct BodySlot {
    uint64_t id = 0;
    Rigidbody* rb = nullptr;
    PhysicsWorld::Impl* world = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColliderSlot*> solids; // child index order of the compound
    std::vector<ColliderSlot*> followers;
    Proxy proxy;
    bool inWorld = false;
    bool rebuild = true;
    bool propsDirty = true;
    bool kinematic = false; // as built
    int layer = 0;
    glm::vec3 writtenPosition{0.0f}; // the transform as the last write-back left it
    glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 moveVelocity{0.0f}; // movePosition's share of this step's velocity
    glm::vec3 ownVelocity{0.0f};  // the velocity before that share was added
    glm::vec3 preStepVelocity{0.0f};
    glm::vec3 angularAcceleration{0.0f}; // ForceMode::Acceleration torques waiting for the next step
    bool wasActive = true;
};

/// An Exit owed to the side that stayed when its partner stopped being live.
struct QueuedExit {
    Handle<Collider> gone;
    Handle<Rigidbody> goneBody;
    uint64_t stayId = 0;
    bool trigger = false;
};

struct PairState {
    bool trigger = false;
    bool entered[2] = {false, false}; // Enter delivered to side a / side b
    bool suppressed = false;          // a side was going away when it began: no events at all
    bool seen = false;                // scratch: touching in this step
};

using PairKey = std::pair<uint64_t, uint64_t>; // collider slot ids, smaller first

struct TouchPoint {
    PairKey key;
    ContactPoint contact; // normal points towards key.first
};

class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(PhysicsWorld::Impl& impl) : impl_(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

private:
    PhysicsWorld::Impl& impl_;
};

class DebugDrawer : public btIDebugDraw {
public:
    std::vector<DebugLine> lines;
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& colour) override {
        lines.push_back({toGlm(from), toGlm(to), toGlm(colour)});
    }
    void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar, int, const btVector3& colour) override {
        drawLine(point, point + normal * btScalar(0.2), colour);
    }
    void reportErrorWarning(const char* text) override;
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { mode_ = mode; }
    int getDebugMode() const override { return mode_; }

private:
    int mode_ = DBG_DrawWireframe;
};

} // namespace detail

struct PhysicsWorld::Impl {
    explicit Impl(World& world);
    ~Impl();

    // Structure: bodies, colliders, shapes (PhysicsWorld.cpp).
    void sync();
    void readTransforms(float dt);
    void writeBack();
    void place(detail::ColliderSlot& slot, detail::BodySlot* owner);
    void unplace(detail::ColliderSlot& slot);
    void rebuildBody(detail::BodySlot& slot);
    void applyProps(detail::BodySlot& slot);
    void dropBody(detail::BodySlot& slot);
    void wakeTouching(uint64_t colliderId);
    /// False while neither a solid's transform nor its body's moved since it was last looked at.
    bool solidMayHaveMoved(detail::ColliderSlot& slot);
    detail::BodySlot* ownerOf(const Collider& collider) const;
    detail::ColliderSlot* colliderAt(const detail::Proxy& proxy, int childIndex) const;
    detail::ProxyKind kindOf(const detail::Proxy& proxy) const;
    bool layersCollide(int a, int b) const { return ((layerMasks[size_t(a)] >> b) & 1u) != 0; }

    // Events (PhysicsEvents.cpp).
    void collectAndDeliver();
    void forgetPairs(detail::ColliderSlot& slot);
    void countPair(const detail::PairKey& key, int delta);
    void flushExits(const Collider* only);
    bool sideAlive(uint64_t colliderId) const;
    void deliver(uint64_t selfId, uint64_t otherId, bool enter, bool trigger, const std::vector<ContactPoint>* contacts,
                 bool flip);
    void deliverExitTo(detail::ColliderSlot& stay, Collider& gone, Rigidbody* goneBody, bool trigger);

    World& world;
    btDefaultCollisionConfiguration configuration;
    detail::TriggerDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    detail::PairFilter filter{*this};
    detail::DebugDrawer drawer;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    std::array<uint32_t, kLayerCount> layerMasks;
    std::map<uint64_t, std::unique_ptr<detail::BodySlot>> bodies;
    std::map<uint64_t, std::unique_ptr<detail::ColliderSlot>> colliders;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes; // still referenced until the next rebuild
    std::map<detail::PairKey, detail::PairState> pairs;
    std::vector<detail::QueuedExit> queuedExits;
    std::vector<detail::TouchPoint> touchScratch;
    uint64_t nextId = 1;
    uint64_t ownersCheckedAt = ~0ull; // the world's hierarchy version when owners were last looked up
    bool structureDirty = true;
    bool readdAll = false;
};

} // namespace engine
