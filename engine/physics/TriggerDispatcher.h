#pragma once

// Bullet's dispatcher, except that pairs with a trigger on one side get the cheap overlap test.

#include "engine/physics/TriggerOverlapAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace engine::detail {

class TriggerDispatcher : public btCollisionDispatcher {
  public:
    explicit TriggerDispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration) {}

    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                        btPersistentManifold* sharedManifold,
                                        ebtDispatcherQueryType queryType) override;

  private:
    TriggerOverlapAlgorithm::CreateFunc overlap_;
};

} // namespace engine::detail
