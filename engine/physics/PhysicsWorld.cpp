/*
 * Keeps a Bullet dynamics world in step with the engine's Rigidbody and Collider components and
 * answers ray and overlap queries against it. Registering a component creates a slot and marks the
 * structure dirty; sync later builds the shapes and puts the objects into the Bullet world. A
 * fixed step runs sync, reads transforms in, steps Bullet, writes poses back and delivers events,
 * in that order. Queries run sync first when the structure is dirty. The maps in Impl own the
 * slots, while components hold raw pointers to them that must be cleared before a slot is freed.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <typeinfo>

namespace engine {

using namespace detail;

namespace {

constexpr float kMinExtent = 0.001f;      // metres; smaller shapes are clamped to this
constexpr float kSleepLinear = 0.08f;     // m/s under which a body may fall asleep (after 2 s)
constexpr float kSleepAngular = 0.1f;     // rad/s
// Objects are added with group 1 and this mask, so Bullet's own group test lets them through and
// the layer rules are left to PairFilter and the query callbacks.
constexpr int kAllGroups = -1;
constexpr float kRayBoundsSlack = 0.01f; // metres a batched ray's bounds test is widened by

// Pairs combine their materials by the average, as game data expects (not Bullet's product).
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // Friction 0.6 against 0.2 gives 0.4 here, where the product would give 0.12.
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    // A bounciness of 1 against 0 gives 0.5; with a product, a zero on either side would stop the
    // bounce altogether.
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}
// The two callbacks are Bullet globals, so they hold for every Bullet world in the process. One
// static instance in Impl's constructor sets them once, however many worlds are made.
struct CombineRules {
    CombineRules() {
        gCalculateCombinedFrictionCallback = &averageFriction;
        gCalculateCombinedRestitutionCallback = &averageRestitution;
    }
};

int layerOutOfRange(const GameObject& object) {
    const int layer = object.layer();
    // The path is part of the key, so a second object with a bad layer still gets its own message.
    Log::warningOnce("physics-layer:" + object.path(), "Physics: layer " + std::to_string(layer) + " of '" +
                                                           object.path() + "' is outside 0..31; using layer 0");
    return 0;
}

// Every collider is looked at every step: the usual case stays inline, the warning out of the way.
inline int checkedLayer(const GameObject& object) {
    const int layer = object.layer();
    // The result is always a valid index into layerMasks and a valid shift count, which
    // Impl::layersCollide relies on without checking.
    return layer >= 0 && layer < PhysicsWorld::kLayerCount ? layer : layerOutOfRange(object);
}

// Takes the magnitude, so -2 counts as 2. NaN fails the first comparison and infinity the second,
// and both end as kMinExtent, like a size of 0.0004.
float positive(float value, const Collider& c, const char* what) {
    const float v = std::abs(value);
    if (v >= kMinExtent && std::isfinite(v)) return v;
    Log::warningOnce("physics-size:" + c.gameObject().path(), std::string("Physics: collider on '") +
                                                                  c.gameObject().path() + "' has a " + what +
                                                                  " too small or invalid; using 1 mm");
    return kMinExtent;
}

// Turns the collider's fields and scale into the numbers buildShape works from. Equal keys mean
// that the Bullet shape already in place can stay; mirrored scales are made positive first and so
// give the same key.
ShapeKey keyOf(const Collider& c, const ColliderShape& s, const glm::vec3& lossyScale) {
    const glm::vec3 scale = glm::abs(lossyScale);
    ShapeKey key;
    key.kind = static_cast<int>(s.kind);
    switch (s.kind) {
    case ColliderShape::Kind::Box:
        // Clamping comes before halving, so the thinnest box has half extents of 0.0005 m. A size
        // of 2 under a scale of -3 gives a half extent of 3.
        key.dims = glm::vec3(positive(s.size.x * scale.x, c, "size"), positive(s.size.y * scale.y, c, "size"),
                             positive(s.size.z * scale.z, c, "size")) *
                   0.5f;
        break;
    case ColliderShape::Kind::Sphere:
        // A sphere cannot be stretched, so the largest axis wins: radius 0.5 under scale (1, 2, 3)
        // gives 1.5.
        key.dims = glm::vec3(positive(s.radius * std::max({scale.x, scale.y, scale.z}), c, "radius"), 0.0f, 0.0f);
        break;
    case ColliderShape::Kind::Capsule: {
        int axis = s.axis;
        if (axis < 0 || axis > 2) {
            Log::warningOnce("physics-axis:" + c.gameObject().path(),
                             "Physics: capsule on '" + c.gameObject().path() + "' has direction " +
                                 std::to_string(axis) + " (0, 1 or 2 expected); using 1 (y)");
            axis = 1;
        }
        // These are the two axes across the capsule; for axis 1 the indices come out as 2 and 0.
        // The larger scale sets the radius, while the scale along the axis acts only on the
        // height.
        const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float r = positive(s.radius * across, c, "radius");
        const float half = std::abs(s.height * scale[axis]) * 0.5f;
        // The height includes both caps: height 2 and radius 0.5 give a half of 1 and leave 0.5
        // for the half cylinder. A height below twice the radius leaves 0, which is a plain
        // sphere.
        key.dims = glm::vec3(r, std::max(0.0f, half - r), 0.0f);
        key.axis = axis;
        break;
    }
    }
    return key;
}

std::unique_ptr<btCollisionShape> buildShape(const ShapeKey& key) {
    switch (static_cast<ColliderShape::Kind>(key.kind)) {
    case ColliderShape::Kind::Box: {
        auto box = std::make_unique<btBoxShape>(toBt(key.dims));
        // Bullet keeps the margin inside the box; small boxes need a smaller one.
        const float smallest = std::min({key.dims.x, key.dims.y, key.dims.z});
        // A smallest half extent of 0.1 gives a margin of 0.02; from 0.2 upwards the cap of 0.04
        // applies.
        box->setMargin(std::min(0.04f, smallest * 0.2f));
        return box;
    }
    case ColliderShape::Kind::Sphere: return std::make_unique<btSphereShape>(key.dims.x);
    case ColliderShape::Kind::Capsule:
        // Bullet takes the full distance between the cap centres, while dims.y holds half of it,
        // hence the doubling.
        if (key.axis == 0) return std::make_unique<btCapsuleShapeX>(key.dims.x, key.dims.y * 2.0f);
        if (key.axis == 2) return std::make_unique<btCapsuleShapeZ>(key.dims.x, key.dims.y * 2.0f);
        return std::make_unique<btCapsuleShape>(key.dims.x, key.dims.y * 2.0f);
    }
    // Reached only for a kind outside the cases above, so that the caller gets a shape and never
    // null.
    return std::make_unique<btSphereShape>(0.5f);
}

btTransform colliderPose(const Collider& c) {
    const Transform& t = c.transform();
    // The centre goes through the whole transform, scale included, while the rotation is passed
    // alone, because a Bullet pose carries no scale; the scale is already in the shape.
    return btTransform(toBt(t.rotation()), toBt(t.transformPoint(c.center)));
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(1e-5f))); }
// q and -q are the same rotation, so the sign of the dot product is dropped before it is compared
// with 1. Both quaternions have to be unit length for this to hold.
bool near(const glm::quat& a, const glm::quat& b) { return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < 1e-6f; }

// Gives 1 for a free axis and 0 for a frozen one. Besides being Bullet's linear factor, it is
// multiplied into velocities set by hand, because setLinearVelocity does not apply that factor.
glm::vec3 linearMask(int constraints) {
    using namespace RigidbodyConstraints;
    return glm::vec3((constraints & FreezePositionX) ? 0.0f : 1.0f, (constraints & FreezePositionY) ? 0.0f : 1.0f,
                     (constraints & FreezePositionZ) ? 0.0f : 1.0f);
}
glm::vec3 angularMask(int constraints) {
    using namespace RigidbodyConstraints;
    return glm::vec3((constraints & FreezeRotationX) ? 0.0f : 1.0f, (constraints & FreezeRotationY) ? 0.0f : 1.0f,
                     (constraints & FreezeRotationZ) ? 0.0f : 1.0f);
}

// Drag in 1/s as velocity *= 1 / (1 + drag·dt) per step, in Bullet's form velocity *= (1 - d)^dt.
float dampingFor(float drag) {
    const float dt = Time::kFixedDeltaTime;
    // Solving (1 - d)^dt = perStep for d gives 1 - perStep^(1/dt). With a step of 0.02 s and drag
    // 1, perStep is 0.9804 and d about 0.628. The match holds for steps of kFixedDeltaTime; a
    // negative drag counts as none.
    const float perStep = 1.0f / (1.0f + std::max(0.0f, drag) * dt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

} // namespace

void DebugDrawer::reportErrorWarning(const char* text) { Log::warning(std::string("Physics: ") + text); }

// Bullet asks this when two bounding boxes begin to overlap and does not ask again while they stay
// so. Whatever changes an answer (layer, body kind, trigger flag, owner) must therefore take the
// object out and add it again, as sync and rebuildBody do.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const auto* o0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const auto* a = o0 ? static_cast<const Proxy*>(o0->getUserPointer()) : nullptr;
    const auto* b = o1 ? static_cast<const Proxy*>(o1->getUserPointer()) : nullptr;
    // Without a proxy on both sides the layers are unknown, so Bullet's usual two-way group and
    // mask test decides.
    if (!a || !b)
        return (proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) != 0 &&
               (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) != 0;
    if (a->body && a->body == b->body) return false; // a body never meets its own colliders
    if (!impl_.layersCollide(a->layer, b->layer)) return false;
    const ProxyKind ka = impl_.kindOf(*a);
    const ProxyKind kb = impl_.kindOf(*b);
    // Nothing static ever meets anything static. Two triggers meet when one of them moves with a body
    // and the other stands still (a character's shield volume and a pickup, a held item and the home
    // point); two moving ones (the catch volumes of a crowd) never do, which keeps busy levels cheap.
    if (ka == ProxyKind::Static && kb == ProxyKind::Static) return false;
    if (a->trigger && b->trigger && ka != ProxyKind::Static && kb != ProxyKind::Static) return false;
    // Has to come before the last test: a static trigger does meet a kinematic body, while a
    // static solid does not.
    if (a->trigger || b->trigger) return true;
    return ka == ProxyKind::Dynamic || kb == ProxyKind::Dynamic; // kinematic and static never push each other
}

PhysicsWorld::Impl::Impl(World& w) : world(w) {
    static const CombineRules rules;
    // Each entry is one layer's row of bits. setLayerCollision changes both rows of a pair
    // together, so layersCollide(a, b) and layersCollide(b, a) agree.
    layerMasks.fill(kAllLayers);
    dynamics.setGravity(toBt(gravity));
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    dynamics.setDebugDrawer(&drawer);
    dynamics.setForceUpdateAllAabbs(false); // static geometry refreshes its bounds only when it moves
    // A moving object's broadphase box reaches half its size further along its motion, so walking
    // characters are re-filed in the tree (and searched for new pairs) every few steps, not every step.
    broadphase.setVelocityPrediction(1.0f);
}

PhysicsWorld::Impl::~Impl() {
    // Bullet objects leave the world before they go; components forget their slots.
    for (auto& [id, cs] : colliders) {
        if (cs->object) dynamics.removeCollisionObject(cs->object.get());
        cs->collider->slot_ = nullptr;
    }
    for (auto& [id, bs] : bodies) {
        if (bs->inWorld) dynamics.removeRigidBody(bs->body.get());
        bs->rb->slot_ = nullptr;
    }
    // The maps are declared after the dynamics world and so would be destroyed before it in any
    // case. Removing the objects above is what keeps that world from holding pointers to freed
    // ones.
    colliders.clear();
    bodies.clear();
}

// A trigger that follows a body reports that body's kind, although its own Bullet object is
// flagged kinematic in both cases.
ProxyKind PhysicsWorld::Impl::kindOf(const Proxy& proxy) const {
    if (!proxy.body) return ProxyKind::Static;
    return proxy.body->kinematic ? ProxyKind::Kinematic : ProxyKind::Dynamic;
}

// The nearest Rigidbody upwards wins, and on one object the first in component order. typeid asks
// for exactly Rigidbody, so a derived class would not match. A body without a slot or about to be
// destroyed is passed over and the search goes on, which is how its colliders fall to a parent
// body.
BodySlot* PhysicsWorld::Impl::ownerOf(const Collider& collider) const {
    for (const Transform* t = &collider.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (typeid(*c) == typeid(Rigidbody)) {
                auto* rb = static_cast<Rigidbody*>(c.get());
                if (rb->slot_ && !rb->isPendingDestroy()) return rb->slot_;
            }
    return nullptr;
}

// Maps what Bullet reports back to a collider. An object of its own names its collider directly, a
// body without a compound has one solid, and otherwise the child index is the position in solids.
// That holds only while solids matches the built compound, so sync must have run after any
// structural change.
ColliderSlot* PhysicsWorld::Impl::colliderAt(const Proxy& proxy, int childIndex) const {
    if (proxy.collider) return proxy.collider;
    if (!proxy.body || proxy.body->solids.empty()) return nullptr;
    if (!proxy.body->compound) return proxy.body->solids.front();
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= proxy.body->solids.size()) return nullptr;
    return proxy.body->solids[static_cast<size_t>(childIndex)];
}

void PhysicsWorld::Impl::wakeTouching(uint64_t colliderId) {
    auto self = colliders.find(colliderId);
    // A count of zero saves the walk through all pairs. A collider that has no slot any more has
    // no count either, so it still gets the full walk.
    if (self != colliders.end() && self->second->pairCount == 0) return;
    for (const auto& [key, pair] : pairs) {
        if (key.first != colliderId && key.second != colliderId) continue;
        const uint64_t other = key.first == colliderId ? key.second : key.first;
        auto it = colliders.find(other);
        // A partner without a body is static and has nothing to wake.
        if (it == colliders.end() || !it->second->body) continue;
        BodySlot& b = *it->second->body;
        if (b.inWorld && !b.kinematic) b.body->activate(true);
    }
}

namespace {
// The collider's pose in its body's frame (the body frame has no scale).
std::pair<glm::vec3, glm::quat> localPose(const Collider& c, const BodySlot& body) {
    const Transform& t = c.transform();
    const Transform& bt = body.rb->transform();
    // On the body's own object only the scaled centre matters: (0, 1, 0) under scale 2 gives (0,
    // 2, 0). The rotation is the exact identity, so a centred collider passes rebuildBody's test
    // for doing without a compound.
    if (&t == &bt) return {c.center * t.lossyScale(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
    const glm::quat inv = glm::inverse(bt.rotation());
    // The child's world pose, scale included, is taken back into the body's unscaled frame.
    // Normalising keeps rounding in the product from leaving a quaternion that is not unit length.
    return {inv * (t.transformPoint(c.center) - bt.position()), glm::normalize(inv * t.rotation())};
}
} // namespace

// The caller has set key, trigger and layer, and the slot is not placed. A solid with an owner
// becomes part of that body's shape, which rebuildBody assembles later; a trigger or static
// collider gets a collision object of its own at once.
void PhysicsWorld::Impl::place(ColliderSlot& cs, BodySlot* owner) {
    Collider& c = *cs.collider;
    cs.body = owner;
    cs.shape = buildShape(cs.key);
    cs.friction = c.friction;
    cs.bounciness = c.bounciness;
    if (owner && !cs.trigger) {
        std::tie(cs.localPosition, cs.localRotation) = localPose(c, *owner);
        solidMayHaveMoved(cs); // notes the versions that pose came from
        // Sorted by id, so the child order does not depend on which collider was placed last.
        // applyProps also takes the body's material from the first entry.
        auto at = std::lower_bound(owner->solids.begin(), owner->solids.end(), &cs,
                                   [](const ColliderSlot* a, const ColliderSlot* b) { return a->id < b->id; });
        owner->solids.insert(at, &cs);
        owner->rebuild = true;
    } else {
        cs.object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *cs.object;
        o.setCollisionShape(cs.shape.get());
        // The proxy lives inside the slot, and the slot stays at one address behind its
        // unique_ptr, so the pointer handed to Bullet remains valid until unplace or dropBody
        // removes the object.
        cs.proxy = Proxy{owner, &cs, cs.trigger, cs.layer};
        o.setUserPointer(&cs.proxy);
        int flags = owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        // Contacts are still found, which the trigger events need, but the solver does not push
        // anything with them.
        if (cs.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setCollisionFlags(flags);
        o.setFriction(c.friction);
        o.setRestitution(c.bounciness);
        const btTransform pose = colliderPose(c);
        o.setWorldTransform(pose);
        o.setInterpolationWorldTransform(pose);
        // Noting the pose and its version here lets readTransforms pass over this object until
        // something really moves.
        cs.lastPosition = c.transform().transformPoint(c.center);
        cs.lastRotation = c.transform().rotation();
        cs.poseVersion = c.transform().version();
        cs.poseCenter = c.center;
        // Bullet may put pairs to the filter during this call, so the proxy, flags and pose have
        // to be set before it.
        dynamics.addCollisionObject(&o, 1, kAllGroups);
        // Static geometry sleeps so that resting bodies cost nothing; a trigger on a body is always awake.
        o.forceActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        if (owner) owner->followers.push_back(&cs);
    }
    cs.placed = true;
    structureDirty = true;
}

// Does nothing for a slot that is not placed, so sync can call it for new colliders too. Entries
// in pairs are left alone: they go by id, and the next collectAndDeliver sees whether the contact
// went on.
void PhysicsWorld::Impl::unplace(ColliderSlot& cs) {
    if (!cs.placed) return;
    if (cs.object) {
        dynamics.removeCollisionObject(cs.object.get());
        cs.object.reset();
        if (cs.body) std::erase(cs.body->followers, &cs);
    } else if (cs.body) {
        std::erase(cs.body->solids, &cs);
        cs.body->rebuild = true;
    }
    // A body's shape may still point at it until that body is rebuilt.
    if (cs.shape) retiredShapes.push_back(std::move(cs.shape));
    cs.body = nullptr;
    cs.placed = false;
    structureDirty = true;
}

// Taking the body out and adding it again makes Bullet drop its pairs and ask the filter afresh,
// so a new kind or layer takes effect. The solids must have their shapes and local poses by now.
void PhysicsWorld::Impl::rebuildBody(BodySlot& b) {
    btRigidBody& body = *b.body;
    Rigidbody& rb = *b.rb;
    if (b.inWorld) {
        dynamics.removeRigidBody(&body);
        b.inWorld = false;
    }
    // Worked out before b.kinematic is overwritten. addBody sets that field itself, so a new
    // dynamic body does not count as changed and keeps its starting velocity.
    const bool becameDynamic = b.kinematic && !rb.kinematic_;
    b.kinematic = rb.kinematic_;
    b.layer = checkedLayer(rb.gameObject());
    b.proxy = Proxy{&b, nullptr, false, b.layer};

    // The body still points at the old compound, so it is held here until the new shape has been
    // set.
    std::unique_ptr<btCompoundShape> old = std::move(b.compound);
    btCollisionShape* shape = b.empty.get();
    // One solid sitting at the body's origin is used directly and saves the compound; colliderAt
    // knows this case by the missing compound.
    if (b.solids.size() == 1 && near(b.solids[0]->localPosition, glm::vec3(0.0f)) &&
        near(b.solids[0]->localRotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f))) {
        shape = b.solids[0]->shape.get();
    } else if (!b.solids.empty()) {
        // The first argument gives the compound a bounding tree of its own, used from nine
        // children upwards.
        b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8, static_cast<int>(b.solids.size()));
        for (ColliderSlot* s : b.solids)
            b.compound->addChildShape(btTransform(toBt(s->localRotation), toBt(s->localPosition)), s->shape.get());
        shape = b.compound.get();
    }
    body.setCollisionShape(shape);
    old.reset();

    // The three flags decided here are cleared first, because the body may have been kinematic or
    // without solids when it was last built.
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    // Bullet derives a velocity for a kinematic body from its motion. Without this reset the body
    // would fly on with it once it turns dynamic.
    if (becameDynamic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    // Needs the new shape for the inertia and must come before addRigidBody, which hands world
    // gravity to dynamic bodies that lack the opt-out flag.
    applyProps(b);

    // Continuous collision for fast bodies, so a jump or a kick does not tunnel through thin walls.
    // A body that moves less than its smallest half extent in a step sinks into a wall by less than
    // that, so its centre stays on the near side and the contact pushes it back: only faster steps
    // need the sweep.
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 extent = (hi - lo) * btScalar(0.5);
    // A box of 1 x 0.2 x 1 m has a smallest half extent of 0.1, so steps longer than 0.1 m are
    // swept, with a sphere of radius 0.04. Without solids the value is 0, and Bullet takes a
    // threshold of 0 as no sweep at all.
    const float smallest = b.solids.empty() ? 0.0f : std::min({extent.x(), extent.y(), extent.z()});
    body.setCcdMotionThreshold(smallest);
    body.setCcdSweptSphereRadius(smallest * 0.4f);

    dynamics.addRigidBody(&body, 1, kAllGroups);
    b.inWorld = true;
    if (b.kinematic) {
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // A body that was kinematic is still in DISABLE_DEACTIVATION, a state setActivationState
        // refuses to leave, so it has to be forced.
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
        // A pending sleep request is used up once, after the body was made active; a later rebuild
        // leaves it awake.
        if (rb.sleepAsked_) {
            body.setActivationState(ISLAND_SLEEPING);
            rb.sleepAsked_ = false;
        }
    }
    // Makes the next writeBack send the pose to the transform even if the body is asleep by then.
    b.wasActive = true;
    b.rebuild = false;
}

void PhysicsWorld::Impl::applyProps(BodySlot& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const float mass = b.kinematic ? 0.0f : rb.mass_;
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) {
        // An empty shape cannot give an inertia, so one that grows with the mass stands in: mass 2
        // gives 0.2 on each axis.
        if (body.getCollisionShape() == b.empty.get())
            inertia = btVector3(0.1f, 0.1f, 0.1f) * mass; // a half-metre ball's worth
        else
            body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    }
    const int flags = body.getCollisionFlags();
    body.setMassProps(mass, inertia);
    body.setCollisionFlags(flags); // setMassProps marks every massless body static; a kinematic one is not
    // setMassProps changes only the inertia in the body's own frame; the world-space tensor that
    // the solver reads has to be brought up to date here.
    body.updateInertiaTensor();
    body.setDamping(dampingFor(rb.drag_), dampingFor(rb.angularDrag_));
    body.setSleepingThresholds(kSleepLinear, kSleepAngular);
    // The flag and the value belong together: the flag keeps later changes of the world's gravity
    // away from this body, and setGravity replaces the acceleration it already holds.
    if (rb.useGravity_ && !b.kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(toBt(gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.setLinearFactor(toBt(linearMask(rb.constraints_)));
    body.setAngularFactor(toBt(angularMask(rb.constraints_)));
    // Bullet keeps one friction and one bounciness per object, so a body takes those of its first
    // solid, the one with the lowest id.
    const ColliderSlot* first = b.solids.empty() ? nullptr : b.solids.front();
    body.setFriction(first ? first->friction : 0.6f);
    body.setRestitution(first ? first->bounciness : 0.0f);
    b.propsDirty = false;
}

void PhysicsWorld::Impl::dropBody(BodySlot& b) {
    Rigidbody& rb = *b.rb;
    if (b.inWorld) dynamics.removeRigidBody(b.body.get());
    // The component gets the velocity back, and addBody starts from it, so a body taken out and
    // added again carries on moving.
    if (!b.kinematic) {
        rb.velocity_ = toGlm(b.body->getLinearVelocity());
        rb.angularVelocity_ = toGlm(b.body->getAngularVelocity());
    }
    // Solids and followers are all left unplaced with no body. They keep their slots and ids, and
    // the next sync gives them a new owner or makes them static.
    std::vector<ColliderSlot*> members = b.solids;
    members.insert(members.end(), b.followers.begin(), b.followers.end());
    for (ColliderSlot* cs : members) {
        if (cs->object) {
            dynamics.removeCollisionObject(cs->object.get());
            cs->object.reset();
        }
        if (cs->shape) retiredShapes.push_back(std::move(cs->shape));
        cs->body = nullptr;
        cs->placed = false;
    }
    // Runs after every member has lost its body, so this wakes only bodies that touched the
    // leaving one and not that body itself.
    for (ColliderSlot* cs : members) wakeTouching(cs->id);
    rb.slot_ = nullptr;
    // The compound is retired instead of freed at once; sync lets go of retired shapes after it
    // has rebuilt the bodies.
    if (b.compound) retiredShapes.emplace_back(std::move(b.compound));
    // Frees b, so nothing below may use it.
    bodies.erase(b.id);
    structureDirty = true;
}

// Notes what it saw, so each change is reported once and the caller has to act on it straight
// away. False is certain; true may still mean no relative movement, as when body and child moved
// together. The collider must have a body.
bool PhysicsWorld::Impl::solidMayHaveMoved(ColliderSlot& cs) {
    const uint64_t own = cs.collider->transform().version();
    const uint64_t body = cs.body->rb->transform().version();
    if (own == cs.poseVersion && body == cs.bodyPoseVersion && cs.collider->center == cs.poseCenter) return false;
    cs.poseVersion = own;
    cs.bodyPoseVersion = body;
    cs.poseCenter = cs.collider->center;
    return true;
}

void PhysicsWorld::Impl::sync() {
    // A Rigidbody on its way out stops now, so its colliders turn static (or join a parent body) at once.
    std::vector<BodySlot*> leaving;
    // Gathered first, because dropBody erases from the map being walked here.
    for (auto& [id, b] : bodies)
        if (b->rb->isPendingDestroy()) leaving.push_back(b.get());
    for (BodySlot* b : leaving) dropBody(*b);

    // Which body a collider belongs to changes only with the structure (bodies come and go through
    // addBody and dropBody) or the tree; finding it walks the parents, so it is kept until then.
    const bool ownersMayChange = structureDirty || readdAll || world.hierarchyVersion() != ownersCheckedAt;
    // Stored after the comparison above, so a later change to the tree makes the next sync look
    // the owners up again.
    ownersCheckedAt = world.hierarchyVersion();
    for (auto& [id, slot] : colliders) {
        ColliderSlot& cs = *slot;
        Collider& c = *cs.collider;
        BodySlot* owner = ownersMayChange || !cs.placed ? ownerOf(c) : cs.body;
        // The scaled key is worked out again only when the fields or the scale it came from changed.
        const ColliderShape shape = c.shape();
        const glm::vec3 scale = c.transform().lossyScale();
        ShapeKey key = cs.key;
        // The comparison is exact, so even a tiny change of scale gives a new key, and a different
        // key rebuilds the shape below.
        if (!cs.placed || !(shape == cs.keyShape) || scale != cs.keyScale) {
            cs.keyShape = shape;
            cs.keyScale = scale;
            key = keyOf(c, shape, scale);
        }
        const int layer = checkedLayer(c.gameObject());
        // Each of these changes which Bullet object the collider lives in, or how the pair filter
        // treats it, so it is taken out and placed anew as a whole.
        if (readdAll || !cs.placed || owner != cs.body || key != cs.key || c.isTrigger != cs.trigger || layer != cs.layer) {
            unplace(cs);
            cs.key = key;
            cs.trigger = c.isTrigger;
            cs.layer = layer;
            place(cs, owner);
            // place has just read the pose and material, so the checks below would find nothing
            // new.
            continue;
        }
        if (cs.body && !cs.object && solidMayHaveMoved(cs)) {
            // A solid child moved relative to its body (an animated part): move it within the shape.
            auto [position, rotation] = localPose(c, *cs.body);
            // When the whole body moved, both versions changed but the relative pose did not, and
            // the shape is left as it is.
            if (!near(position, cs.localPosition) || !near(rotation, cs.localRotation)) {
                cs.localPosition = position;
                cs.localRotation = rotation;
                BodySlot& b = *cs.body;
                // The position in solids is also the child's index in the compound.
                auto index = std::find(b.solids.begin(), b.solids.end(), &cs) - b.solids.begin();
                // Without a compound the only solid sat at the body's origin, and moving it away
                // calls for one, so the body is rebuilt. A rebuild that is already pending will
                // pick up the new local pose anyway.
                if (b.compound && !b.rebuild)
                    b.compound->updateChildTransform(static_cast<int>(index), btTransform(toBt(rotation), toBt(position)));
                else
                    b.rebuild = true;
            }
        }
        if (c.friction != cs.friction || c.bounciness != cs.bounciness) {
            cs.friction = c.friction;
            cs.bounciness = c.bounciness;
            if (cs.object) {
                cs.object->setFriction(c.friction);
                cs.object->setRestitution(c.bounciness);
            } else if (cs.body) {
                cs.body->propsDirty = true;
            }
        }
    }

    // Runs after the colliders, because placing, removing or changing them sets the rebuild and
    // propsDirty flags read here.
    for (auto& [id, slot] : bodies) {
        BodySlot& b = *slot;
        if (b.rb->kinematic_ != b.kinematic || checkedLayer(b.rb->gameObject()) != b.layer) b.rebuild = true;
        if (b.rebuild || readdAll)
            rebuildBody(b);
        else if (b.propsDirty)
            applyProps(b);
    }
    readdAll = false;
    // Every body that used one of these shapes has been given a new one above, so they can be
    // freed now and no sooner.
    retiredShapes.clear();
    // Cleared last, since place, unplace and dropBody set it again while this function runs.
    structureDirty = false;
}

// Carries what game code did since the last step into Bullet. It needs the bodies and colliders as
// sync left them and must come before the Bullet step; move targets and stored angular
// accelerations are used up here, so each acts for one step.
void PhysicsWorld::Impl::readTransforms(float dt) {
    for (auto& [id, slot] : bodies) {
        BodySlot& b = *slot;
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        Transform& t = rb.transform();
        b.moveVelocity = glm::vec3(0.0f);
        if (b.kinematic) {
            // For a kinematic body the transform leads and Bullet follows, so the targets are
            // written to the transform and read back from there.
            if (rb.moveTarget_) t.setPosition(*rb.moveTarget_);
            if (rb.moveRotationTarget_) t.setRotation(*rb.moveRotationTarget_);
            rb.moveTarget_.reset();
            rb.moveRotationTarget_.reset();
            // Bullet turns the change since the last step into the velocity that pushes dynamic bodies.
            body.setWorldTransform(btTransform(toBt(t.rotation()), toBt(t.position())));
            continue;
        }
        const glm::vec3 position = t.position();
        const glm::quat rotation = t.rotation();
        // An exact comparison works because writeBack stored what the transform itself returned:
        // an untouched one matches to the last bit. A moved parent counts as a teleport as well.
        if (position != b.writtenPosition || rotation != b.writtenRotation) {
            // Game code moved the transform: teleport, keeping the velocity.
            const btTransform pose(toBt(rotation), toBt(position));
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            body.activate(true);
            b.writtenPosition = position;
            b.writtenRotation = rotation;
        }
        // Comes after the teleport check, so a requested rotation wins over one written to the
        // transform.
        if (rb.moveRotationTarget_) {
            btTransform pose = body.getWorldTransform();
            pose.setRotation(toBt(glm::normalize(*rb.moveRotationTarget_)));
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            body.activate(true);
            rb.moveRotationTarget_.reset();
        }
        if (b.angularAcceleration != glm::vec3(0.0f)) {
            // An acceleration of 10 rad/s² over a step of 0.02 s adds 0.2 rad/s. The mask is
            // applied by hand because setting a velocity bypasses Bullet's angular factor.
            body.setAngularVelocity(body.getAngularVelocity() + toBt(b.angularAcceleration * dt * angularMask(rb.constraints_)));
            body.activate(true);
            b.angularAcceleration = glm::vec3(0.0f);
        }
        if (rb.moveTarget_) {
            const glm::vec3 from = toGlm(body.getWorldTransform().getOrigin());
            b.ownVelocity = toGlm(body.getLinearVelocity());
            // The velocity that covers the way in one step: 0.1 m at 0.02 s is 5 m/s. As it is a
            // velocity and not a jump, contacts can still stop the body. It goes on top of the
            // body's own velocity, and writeBack takes it off again.
            b.moveVelocity = (*rb.moveTarget_ - from) / dt * linearMask(rb.constraints_);
            body.setLinearVelocity(toBt(b.ownVelocity + b.moveVelocity));
            body.activate(true);
            rb.moveTarget_.reset();
        }
        // Taken before the solver changes it, and with the movePosition share included; deliver
        // uses it to tell how fast two bodies met.
        b.preStepVelocity = toGlm(body.getLinearVelocity());
    }
    for (auto& [id, slot] : colliders) {
        ColliderSlot& cs = *slot;
        // Solids have no object of their own and move with their body.
        if (!cs.object) continue;
        const Transform& t = cs.collider->transform();
        if (t.version() == cs.poseVersion && cs.collider->center == cs.poseCenter) continue;
        cs.poseVersion = t.version();
        cs.poseCenter = cs.collider->center;
        const glm::vec3 position = t.transformPoint(cs.collider->center);
        const glm::quat rotation = t.rotation();
        // The version can change while the world pose ends up the same. Stopping here keeps such a
        // change from waking whatever rests on the object.
        if (position == cs.lastPosition && rotation == cs.lastRotation) continue;
        cs.lastPosition = position;
        cs.lastRotation = rotation;
        const btTransform pose(toBt(rotation), toBt(position));
        cs.object->setWorldTransform(pose);
        cs.object->setInterpolationWorldTransform(pose);
        // A trigger on a body never sleeps, so Bullet refreshes its bounds during the step, as it
        // does for active objects.
        if (!cs.body) {
            // Static geometry does not refresh its bounds by itself; what rests on it must notice the move.
            dynamics.updateSingleAabb(cs.object.get());
            wakeTouching(cs.id);
        }
    }
}

// Sends the result of the step to the transforms of dynamic bodies. Kinematic bodies are skipped,
// because their transform is the source and not the result.
void PhysicsWorld::Impl::writeBack() {
    for (auto& [id, slot] : bodies) {
        BodySlot& b = *slot;
        if (!b.inWorld || b.kinematic) continue;
        btRigidBody& body = *b.body;
        const float length = glm::length(b.moveVelocity);
        if (length > 1e-6f) {
            // Take movePosition's share off again; what contacts removed of it stays removed, so a body
            // pushed into a wall stops there instead of bouncing back.
            const glm::vec3 dir = b.moveVelocity / length;
            glm::vec3 v = toGlm(body.getLinearVelocity());
            const float along = glm::dot(v, dir);
            // With own speed 2 and a share of 5, free travel ends at 7 and keeps 2. Blocked by a
            // wall it ends at 0: the inner maximum is 2 instead of -5, and the minimum with 0
            // keeps 0. Subtracting the share alone would leave -5 and throw the body back.
            const float keep = std::min(along, std::max(along - length, glm::dot(b.ownVelocity, dir)));
            v += dir * (keep - along);
            body.setLinearVelocity(toBt(v));
            b.moveVelocity = glm::vec3(0.0f);
        }
        const bool active = body.isActive();
        // The step in which a body falls asleep is still written, so the transform ends on the
        // resting pose; later steps are skipped until it wakes.
        if (!active && !b.wasActive) continue;
        b.wasActive = active;
        Transform& t = b.rb->transform();
        const btTransform& pose = body.getWorldTransform();
        t.setPosition(toGlm(pose.getOrigin()));
        t.setRotation(toGlm(pose.getRotation()));
        // Read back from the transform instead of copied from Bullet, because setting and reading
        // a pose can round. Otherwise readTransforms would take the difference for a teleport at
        // the next step.
        b.writtenPosition = t.position();
        b.writtenRotation = t.rotation();
    }
}

// ---------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
// Defined here, where Impl is a complete type, as unique_ptr needs that to destroy it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps;
    // readTransforms divides by dt.
    if (!(dt > 0.0f)) return;
    Impl& m = *impl_;
    m.sync();
    m.readTransforms(dt);
    // With no substeps allowed, Bullet takes dt as it is and neither splits it nor saves up a
    // remainder.
    m.dynamics.stepSimulation(dt, 0); // exactly one Bullet step
    m.writeBack();
    // Last, so that callbacks find the transforms already at this step's poses.
    m.collectAndDeliver();
}

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(const glm::vec3& g) {
    Impl& m = *impl_;
    m.gravity = g;
    m.dynamics.setGravity(toBt(g)); // bodies without gravity carry Bullet's opt-out flag
    for (auto& [id, b] : m.bodies)
        if (b->inWorld && !b->kinematic) b->body->activate(true);
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        Log::error("Physics: setLayerCollision(" + std::to_string(a) + ", " + std::to_string(b) +
                   ") names a layer outside 0..31");
        return;
    }
    Impl& m = *impl_;
    // Both rows are changed to keep the table symmetric. With a equal to b the same bit is set or
    // cleared twice, which does no harm.
    const uint32_t bitA = 1u << a, bitB = 1u << b;
    const uint32_t beforeA = m.layerMasks[size_t(a)], beforeB = m.layerMasks[size_t(b)];
    if (collide) {
        m.layerMasks[size_t(a)] |= bitB;
        m.layerMasks[size_t(b)] |= bitA;
    } else {
        m.layerMasks[size_t(a)] &= ~bitB;
        m.layerMasks[size_t(b)] &= ~bitA;
    }
    // The broadphase decides pairs once; re-adding everything lets it decide again.
    if (beforeA != m.layerMasks[size_t(a)] || beforeB != m.layerMasks[size_t(b)]) {
        // Only a request: the next sync, in a step or before a query, re-adds everything once,
        // however many layer changes were made before it.
        m.readdAll = true;
        m.structureDirty = true;
    }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    // The check is needed here because Impl::layersCollide indexes and shifts without one.
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return impl_->layersCollide(a, b);
}

namespace {

// The nearest accepted collider along one segment.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& f, const btVector3& t, const PhysicsWorld::Impl& i, uint32_t mask, bool triggers)
        : ClosestRayResultCallback(f, t), impl(i), layerMask(mask), includeTriggers(triggers) {}
    // Objects the ray could only pass through are turned away before their shapes are tested.
    bool needsCollision(btBroadphaseProxy* p) const override {
        if (!ClosestRayResultCallback::needsCollision(p)) return false;
        const auto* object = static_cast<const btCollisionObject*>(p->m_clientObject);
        const auto* proxy = object ? static_cast<const Proxy*>(object->getUserPointer()) : nullptr;
        if (!proxy) return false;
        if (const ColliderSlot* own = proxy->collider) return accepts(*own);
        if (!proxy->body) return false;
        const auto& solids = proxy->body->solids;
        // One accepted solid is enough to test the body's shape; addSingleResult then refuses hits
        // on the others.
        return std::any_of(solids.begin(), solids.end(), [this](const ColliderSlot* s) { return accepts(*s); });
    }
    bool accepts(const ColliderSlot& cs) const {
        return (!cs.trigger || includeTriggers) && ((layerMask >> cs.layer) & 1u) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const auto* proxy = static_cast<const Proxy*>(r.m_collisionObject->getUserPointer());
        // For a compound Bullet passes the child's index in m_triangleIndex; a plain shape comes
        // without shape info, and colliderAt does not need an index for it.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderSlot* cs = proxy ? impl.colliderAt(*proxy, child) : nullptr;
        // Handing back the current fraction leaves the search as it was, so a refused collider
        // does not hide an accepted one behind it.
        if (!cs || !accepts(*cs)) return m_closestHitFraction;
        // Bullet reports a hit only when it is nearer than the closest so far, so the last
        // collider stored here is the nearest one and belongs to the point and normal the base
        // class keeps.
        hit = cs;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const PhysicsWorld::Impl& impl;
    uint32_t layerMask;
    bool includeTriggers;
    ColliderSlot* hit = nullptr;
};

struct RaySegment {
    btVector3 from, to;
    float distance = 0.0f;
};

// False, and told once, for a ray with no way to go.
bool usableRay(const glm::vec3& origin, const glm::vec3& direction) {
    const float length = glm::length(direction);
    // A NaN in the direction makes the length NaN, which fails the first comparison; an infinite
    // one fails the second.
    if (length > 1e-6f && std::isfinite(length) && finite(origin)) return true;
    Log::warningOnce("physics-ray", "Physics: raycast needs a finite origin and a non-zero direction");
    return false;
}

// The segment a usable ray covers, or nothing when it reaches no distance at all.
std::optional<RaySegment> segmentOf(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) {
    const float length = glm::length(direction);
    // NaN is caught beforehand because clamp would let it through. An infinite distance becomes
    // 100 km, which keeps the end point finite.
    const float distance = std::isnan(maxDistance) ? 0.0f : std::clamp(maxDistance, 0.0f, 1.0e5f);
    if (distance <= 0.0f) return std::nullopt;
    // The direction may have any length. usableRay must have accepted it, or this could divide by
    // zero.
    const glm::vec3 dir = direction / length;
    return RaySegment{toBt(origin), toBt(origin + dir * distance), distance};
}

std::optional<RaycastHit> hitOf(const RayCallback& callback, float distance) {
    if (!callback.hit) return std::nullopt;
    RaycastHit hit;
    hit.point = toGlm(callback.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(callback.m_hitNormalWorld));
    // The fraction runs from 0 to 1 along the segment: 0.25 of a 20 m ray is 5 m.
    hit.distance = callback.m_closestHitFraction * distance;
    hit.collider = callback.hit->collider;
    return hit;
}

} // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                uint32_t layerMask, bool includeTriggers) {
    Impl& m = *impl_;
    if (!usableRay(origin, direction)) return std::nullopt;
    // Brings in bodies and colliders that came or went. Existing static geometry and bodies moved
    // by game code since the last step are still met at their old poses, as readTransforms runs
    // only in fixedStep.
    if (m.structureDirty) m.sync();
    const auto segment = segmentOf(origin, direction, maxDistance);
    if (!segment) return std::nullopt;
    RayCallback callback(segment->from, segment->to, m, layerMask, includeTriggers);
    m.dynamics.rayTest(segment->from, segment->to, callback);
    return hitOf(callback, segment->distance);
}

std::vector<std::optional<RaycastHit>> PhysicsWorld::raycastEach(const std::vector<Ray>& rays, uint32_t layerMask,
                                                                 bool includeTriggers) {
    Impl& m = *impl_;
    // hits[i] answers rays[i]; a ray that is unusable or has no length keeps its empty entry.
    std::vector<std::optional<RaycastHit>> hits(rays.size());
    if (rays.empty()) return hits;
    if (m.structureDirty) m.sync();
    std::vector<std::optional<RaySegment>> segments;
    segments.reserve(rays.size());
    // The box starts inside out, so the first end point sets both corners. If it is still inverted
    // after the loop, no ray gave a segment.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (const Ray& ray : rays) {
        segments.push_back(usableRay(ray.origin, ray.direction) ? segmentOf(ray.origin, ray.direction, ray.maxDistance)
                                                                 : std::nullopt);
        if (!segments.back()) continue;
        for (const btVector3& end : {segments.back()->from, segments.back()->to}) {
            lo.setMin(end);
            hi.setMax(end);
        }
    }
    if (lo.x() > hi.x()) return hits; // no ray to cast

    // One search of the broadphase for every ray; each ray then meets only those objects whose
    // bounds it crosses (a little grown, so rounding never drops a shape it touches).
    struct Found : btBroadphaseAabbCallback {
        std::vector<const btBroadphaseProxy*> proxies;
        bool process(const btBroadphaseProxy* proxy) override {
            proxies.push_back(proxy);
            return true;
        }
    } found;
    m.broadphase.aabbTest(lo, hi, found);
    const btVector3 slack(kRayBoundsSlack, kRayBoundsSlack, kRayBoundsSlack);
    for (size_t i = 0; i < rays.size(); ++i) {
        if (!segments[i]) continue;
        const RaySegment& s = *segments[i];
        RayCallback callback(s.from, s.to, m, layerMask, includeTriggers);
        btTransform from, to;
        from.setIdentity();
        from.setOrigin(s.from);
        to.setIdentity();
        to.setOrigin(s.to);
        for (const btBroadphaseProxy* proxy : found.proxies) {
            if (callback.m_closestHitFraction == btScalar(0)) break; // nothing comes nearer than the start
            // needsCollision asks for a non-const proxy but only reads it. Running it before the
            // bounds test drops objects on refused layers early.
            if (!callback.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) continue;
            // Goes in as the limit, the whole segment, and comes back as the entry fraction, so it
            // has to be set afresh for each box.
            btScalar along = btScalar(1);
            btVector3 normal;
            if (!btRayAabb(s.from, s.to, proxy->m_aabbMin - slack, proxy->m_aabbMax + slack, along, normal)) continue;
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            // The same callback serves all objects of this ray, so the nearest hit so far carries
            // over from one to the next.
            btCollisionWorld::rayTestSingle(from, to, object, object->getCollisionShape(), object->getWorldTransform(),
                                            callback);
        }
        hits[i] = hitOf(callback, s.distance);
    }
    return hits;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                                   bool includeTriggers) {
    Impl& m = *impl_;
    if (!std::isfinite(radius) || !finite(center)) {
        Log::warningOnce("physics-overlap", "Physics: overlapSphere needs a finite centre and radius");
        return {};
    }
    if (m.structureDirty) m.sync();
    // A zero or negative radius becomes a probe of 0.1 mm instead of an invalid shape.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is never added to the world, so it needs no proxy and no removal, and can live on
    // the stack.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));

    struct Callback : btCollisionWorld::ContactResultCallback {
        Callback(const Impl& i, const btCollisionObject* p, uint32_t mask, bool triggers)
            : impl(i), probe(p), layerMask(mask), includeTriggers(triggers) {}
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // Bullet may also report points where the shapes are still a little apart; only
            // touching or overlapping ones count.
            if (cp.getDistance() > 0) return 0;
            // The probe can come as either side, and the child index has to be the one that
            // belongs to the other object.
            const bool firstIsProbe = w0->getCollisionObject() == probe;
            const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
            const auto* proxy = static_cast<const Proxy*>(other->getUserPointer());
            ColliderSlot* cs = proxy ? impl.colliderAt(*proxy, firstIsProbe ? index1 : index0) : nullptr;
            if (!cs || (cs->trigger && !includeTriggers) || ((layerMask >> cs->layer) & 1u) == 0) return 0;
            // One collider can give several contact points, and one body several colliders, so
            // each is kept once.
            if (std::find(found.begin(), found.end(), cs) == found.end()) found.push_back(cs);
            return 0;
        }
        const Impl& impl;
        const btCollisionObject* probe;
        uint32_t layerMask;
        bool includeTriggers;
        std::vector<ColliderSlot*> found;
    } callback(m, &probe, layerMask, includeTriggers);
    m.dynamics.contactTest(&probe, callback);
    // Ids follow the order of registration, so the result does not depend on the order in which
    // the broadphase found the objects.
    std::sort(callback.found.begin(), callback.found.end(),
              [](const ColliderSlot* a, const ColliderSlot* b) { return a->id < b->id; });
    std::vector<Collider*> out;
    out.reserve(callback.found.size());
    for (ColliderSlot* cs : callback.found) out.push_back(cs->collider);
    return out;
}

const std::vector<DebugLine>& PhysicsWorld::debugLines() {
    Impl& m = *impl_;
    if (m.structureDirty) m.sync();
    // The list is filled anew on each call, and the caller gets a reference to it, so the contents
    // last only until the next call.
    m.drawer.lines.clear();
    const btCollisionObjectArray& objects = m.dynamics.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* o = objects[i];
        const auto* proxy = static_cast<const Proxy*>(o->getUserPointer());
        // Grey is left for static solids. The trigger test comes first, so a trigger is green
        // whatever body it follows; of the dynamic bodies, awake ones are orange and sleeping ones
        // blue.
        btVector3 colour(0.6f, 0.6f, 0.6f);
        if (proxy && proxy->trigger)
            colour = btVector3(0.2f, 0.9f, 0.3f);
        else if (proxy && proxy->body && proxy->body->kinematic)
            colour = btVector3(0.3f, 0.8f, 1.0f);
        else if (proxy && proxy->body)
            colour = o->isActive() ? btVector3(1.0f, 0.7f, 0.2f) : btVector3(0.4f, 0.4f, 1.0f);
        m.dynamics.debugDrawObject(o->getWorldTransform(), o->getCollisionShape(), colour);
    }
    for (int i = 0; i < m.dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* manifold = m.dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < manifold->getNumContacts(); ++j) {
            const btManifoldPoint& p = manifold->getContactPoint(j);
            m.drawer.drawContactPoint(p.getPositionWorldOnB(), p.m_normalWorldOnB, p.getDistance(), 0,
                                      btVector3(1.0f, 0.1f, 0.1f));
        }
    }
    return m.drawer.lines;
}

uint64_t PhysicsWorld::stateHash() const {
    uint64_t h = 1469598103934665603ull; // FNV-1a over the exact bits
    auto mix = [&h](btScalar value) {
        float f = static_cast<float>(value);
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        // Bytes are taken by shifting, lowest first, so the byte order of the machine does not
        // matter. Since bits are hashed and not values, 0.0 and -0.0 give different results.
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    // The map runs in id order, so two runs that register their bodies in the same order also hash
    // them in the same order.
    for (const auto& [id, b] : impl_->bodies) {
        if (!b->inWorld) continue;
        const btTransform& pose = b->body->getWorldTransform();
        const btQuaternion q = pose.getRotation();
        // Thirteen values per body: four vectors of three, with the rotation's w mixed in
        // separately below because only x, y and z of each vector are read.
        const btVector3 values[] = {pose.getOrigin(), btVector3(q.x(), q.y(), q.z()), b->body->getLinearVelocity(),
                                    b->body->getAngularVelocity()};
        for (const btVector3& v : values) {
            mix(v.x());
            mix(v.y());
            mix(v.z());
        }
        mix(q.w());
    }
    return h;
}

size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }

void PhysicsWorld::addBody(Rigidbody& rb) {
    // A second call for a registered body does nothing.
    if (rb.slot_) return;
    Impl& m = *impl_;
    // Two bodies on one object only bring a warning: both get a slot, but ownerOf stops at the
    // first.
    for (const auto& c : rb.gameObject().components())
        if (c.get() != &rb && typeid(*c) == typeid(Rigidbody) && static_cast<Rigidbody*>(c.get())->slot_)
            Log::warningOnce("physics-two-bodies:" + rb.gameObject().path(),
                             "Physics: '" + rb.gameObject().path() + "' has two Rigidbodies; its colliders use the first");
    auto slot = std::make_unique<BodySlot>();
    BodySlot& b = *slot;
    b.id = m.nextId++;
    b.rb = &rb;
    b.world = &m;
    b.empty = std::make_unique<btEmptyShape>();
    const float mass = rb.kinematic_ ? 0.0f : rb.mass_;
    // No motion state is given, because readTransforms and writeBack carry the poses themselves.
    // The empty shape stands in until rebuildBody sets the real one.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.empty.get(), btVector3(0.1f, 0.1f, 0.1f) * mass);
    b.body = std::make_unique<btRigidBody>(info);
    b.proxy = Proxy{&b, nullptr, false, 0};
    b.body->setUserPointer(&b.proxy);
    const Transform& t = rb.transform();
    // Starting equal to the transform keeps the first readTransforms from seeing a teleport.
    b.writtenPosition = t.position();
    b.writtenRotation = t.rotation();
    const btTransform pose(toBt(b.writtenRotation), toBt(b.writtenPosition));
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.kinematic = rb.kinematic_;
    if (!b.kinematic) {
        // Takes up the velocity held by the component, including one that dropBody saved. Frozen
        // axes are masked out, as a velocity set directly ignores the factors set in applyProps.
        b.body->setLinearVelocity(toBt(rb.velocity_ * linearMask(rb.constraints_)));
        b.body->setAngularVelocity(toBt(rb.angularVelocity_ * angularMask(rb.constraints_)));
    }
    // The slot stays at its address when the unique_ptr moves into the map, so this pointer
    // remains valid. The body enters the Bullet world only at the next sync, because a slot starts
    // with rebuild set.
    rb.slot_ = &b;
    m.bodies.emplace(b.id, std::move(slot));
    m.structureDirty = true;
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    if (rb.slot_) impl_->dropBody(*rb.slot_);
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.slot_) return;
    Impl& m = *impl_;
    auto slot = std::make_unique<ColliderSlot>();
    // Ids come from one counter shared with bodies and are not reused, so an old id in a pair or a
    // queued Exit finds nothing instead of a different collider.
    slot->id = m.nextId++;
    slot->collider = &c;
    slot->handle = Handle<Collider>(&c);
    c.slot_ = slot.get();
    m.colliders.emplace(slot->id, std::move(slot));
    // The slot has no shape yet; the next sync sees it unplaced and builds it.
    m.structureDirty = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    ColliderSlot* cs = c.slot_;
    if (!cs) return;
    Impl& m = *impl_;
    // The order matters: wakeTouching needs the pairs that forgetPairs erases, and forgetPairs
    // notes the body, for the Exits it queues, that unplace clears.
    m.wakeTouching(cs->id);
    m.forgetPairs(*cs);
    m.unplace(*cs);
    c.slot_ = nullptr;
    // Frees the slot, so the component's pointer had to be cleared first.
    m.colliders.erase(cs->id);
}

void PhysicsWorld::colliderDestroyed(Collider& c) {
    // When the whole World goes, nobody is left to care about leaving a trigger.
    if (c.gameObject().world().isTearingDown()) return;
    // Delivers the Exits still queued for this collider now, while it can still be passed to
    // callbacks; those of other colliders stay queued for the next step.
    impl_->flushExits(&c);
}

} // namespace engine
