#pragma once

// Overlap test for a pair where one side is a trigger: triggers only need to know whether two shapes
// touch, never how deep or along which normal, so this runs GJK on the shapes' cores and compares the
// distance with their margins instead of Bullet's penetration solver (EPA), which is most of a step's
// collision cost when a catch volume sits inside a character.

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

class btPersistentManifold;

namespace engine::detail {

class TriggerOverlapAlgorithm : public btActivatingCollisionAlgorithm {
  public:
    TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                            const btCollisionObjectWrapper* b);
    ~TriggerOverlapAlgorithm() override;

    /// Leaves one manifold point while the shapes are within the contact-breaking distance, none otherwise.
    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return btScalar(1); // a trigger never stops anything, so it needs no sweep
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    /// True for a pair this test may take: two convex shapes, at least one a trigger, and not a pair
    /// Bullet already answers in closed form (two boxes or two spheres).
    static bool suits(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b);

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override;
    };

  private:
    btPersistentManifold* manifold_ = nullptr;
};

} // namespace engine::detail
