/*
 * Ties a collider to its World's PhysicsWorld as it goes live, stops or is destroyed, and resolves
 * which body and object its touches count for.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
    // On an inactive object this gives null even with a body above, so owner() then returns the
    // collider's own object.
    if (!gameObject().activeInHierarchy()) return nullptr;
    return gameObject().getComponentInParent<Rigidbody>();
}

GameObject& Collider::owner() const {
    GameObject& own = gameObject();
    // A tagged hand under a tagged character therefore counts as the hand.
    if (!own.compareTag("Untagged")) return own;
    Rigidbody* body = attachedRigidbody();
    return body ? body->gameObject() : own;
}

void Collider::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("isTrigger", isTrigger);
    v("center", center, rules::kPosition);
    v("friction", friction, FieldRule::range(0, 10));
    v("bounciness", bounciness, FieldRule::range(0, 1));
}

void Collider::onLiveChanged(bool live) {
    World& world = gameObject().world();
    // Leaving only looks the system up, and does nothing when there is none.
    if (live)
        world.system<PhysicsWorld>().addCollider(*this);
    else if (auto* physics = world.findSystem<PhysicsWorld>())
        physics->removeCollider(*this);
}

void Collider::onDestroy() {
    // Exits owed to the other side of this collider's contacts go now, while it still exists.
    if (auto* physics = gameObject().world().findSystem<PhysicsWorld>()) physics->colliderDestroyed(*this);
}

} // namespace engine
