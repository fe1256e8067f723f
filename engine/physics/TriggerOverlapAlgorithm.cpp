#include "engine/physics/TriggerOverlapAlgorithm.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>

#include <new>

namespace engine::detail {

namespace {

// A trigger is recognised by Bullet's no-contact-response flag, which makes an object report
// contacts without being pushed.
bool isTrigger(const btCollisionObjectWrapper* w) {
    return (w->getCollisionObject()->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Bullet answers two boxes and two spheres in closed form; a sphere and a box go through its general
// convex test, penetration solver and all.
bool closedForm(int typeA, int typeB) {
    return typeA == typeB && (typeA == BOX_SHAPE_PROXYTYPE || typeA == SPHERE_SHAPE_PROXYTYPE);
}

} // namespace

TriggerOverlapAlgorithm::TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                                 const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
    : btActivatingCollisionAlgorithm(info, a, b) {
    manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
}

TriggerOverlapAlgorithm::~TriggerOverlapAlgorithm() {
    // The manifold came from the dispatcher and has to go back to it, or it would stay in the
    // dispatcher's list with stale contacts.
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

bool TriggerOverlapAlgorithm::suits(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    const btCollisionShape* sa = a->getCollisionShape();
    const btCollisionShape* sb = b->getCollisionShape();
    if (!sa->isConvex() || !sb->isConvex()) return false;
    if (!isTrigger(a) && !isTrigger(b)) return false;
    return !closedForm(sa->getShapeType(), sb->getShapeType());
}

void TriggerOverlapAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                               const btDispatcherInfo&, btManifoldResult* result) {
    // addContactPoint below writes into the manifold set here, so this must come first.
    result->setPersistentManifold(manifold_);
    manifold_->clearManifold(); // one fresh point a step, or none

    const auto* shapeA = static_cast<const btConvexShape*>(a->getCollisionShape());
    const auto* shapeB = static_cast<const btConvexShape*>(b->getCollisionShape());
    const btTransform& poseA = a->getWorldTransform();
    const btTransform& poseB = b->getWorldTransform();
    // Without margins GJK sees each shape's core (a capsule's segment, a sphere's centre, a box shrunk by
    // its margin); the real surfaces are the margins further out.
    btGjkEpaSolver2::sResults gjk;
    const btVector3 guess = poseB.getOrigin() - poseA.getOrigin();
    const btScalar margins = shapeA->getMargin() + shapeB->getMargin();
    btScalar gap = -margins; // cores overlapping: well inside
    btVector3 normalOnB(0, 1, 0);
    btVector3 pointOnB = poseB.getOrigin();
    if (btGjkEpaSolver2::Distance(shapeA, poseA, shapeB, poseB, guess, gjk)) {
        // With margins of 0.5 and 0.25, cores 0.8 apart leave a gap of 0.05, and cores 0.6 apart a
        // gap of -0.15, an overlap.
        gap = gjk.distance - margins;
        const btVector3 between = gjk.witnesses[0] - gjk.witnesses[1];
        // Points from B towards A. When the witness points nearly coincide, normalizing would
        // divide by almost zero, so the upward default stays.
        if (between.length2() > SIMD_EPSILON) normalOnB = between.normalized();
        // Moves the point from B's core out to its real surface.
        pointOnB = gjk.witnesses[1] + normalOnB * shapeB->getMargin();
    } else if (gjk.status != btGjkEpaSolver2::sResults::Penetrating) {
        // GJK gave no answer (a degenerate case): whether the bounding boxes meet decides.
        btVector3 minA, maxA, minB, maxB;
        shapeA->getAabb(poseA, minA, maxA);
        shapeB->getAabb(poseB, minB, maxB);
        // If the boxes do meet, the defaults stand and the pair counts as overlapping by the full
        // margins.
        if (!TestAabbAgainstAabb2(minA, maxA, minB, maxB)) return;
    }
    if (gap > manifold_->getContactBreakingThreshold()) return;
    result->addContactPoint(normalOnB, pointOnB, gap);
}

void TriggerOverlapAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold_) manifolds.push_back(manifold_);
}

btCollisionAlgorithm* TriggerOverlapAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerOverlapAlgorithm));
    // Built in place in memory from the dispatcher, so it must be freed through the dispatcher,
    // not with a plain delete.
    return new (memory) TriggerOverlapAlgorithm(info, a, b);
}

} // namespace engine::detail
