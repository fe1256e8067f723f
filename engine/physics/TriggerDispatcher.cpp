/*
 * Chooses the narrow-phase algorithm for a pair: contact queries that the trigger test suits get
 * that test, everything else goes to Bullet's own choice.
 */
#include "engine/physics/TriggerDispatcher.h"

namespace engine::detail {

btCollisionAlgorithm* TriggerDispatcher::findAlgorithm(const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b,
                                                       btPersistentManifold* sharedManifold,
                                                       ebtDispatcherQueryType queryType) {
    // Queries (closest points for overlap and sweep tests) keep Bullet's own algorithms.
    if (queryType != BT_CONTACT_POINT_ALGORITHMS || !TriggerOverlapAlgorithm::suits(a, b))
        return btCollisionDispatcher::findAlgorithm(a, b, sharedManifold, queryType);
    btCollisionAlgorithmConstructionInfo info;
    // CreateCollisionAlgorithm allocates through m_dispatcher1, so it must be set before the call.
    info.m_dispatcher1 = this;
    info.m_manifold = sharedManifold;
    return overlap_.CreateCollisionAlgorithm(info, a, b);
}

} // namespace engine::detail
