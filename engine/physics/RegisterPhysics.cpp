/*
 * Adds the physics component types to the process-wide registry under fixed string names, and
 * gives the rigid body a set of named methods.
 */
#include "engine/physics/RegisterPhysics.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerPhysicsComponents() {
    auto& r = ComponentRegistry::instance();
    // The Rigidbody entry stands for the whole set: once that name is found, the colliders are
    // skipped as well.
    if (r.find("Rigidbody")) return; // once per process
    r.add<Rigidbody>("Rigidbody")
        .method("WakeUp", &Rigidbody::wakeUp)
        .method("Sleep", &Rigidbody::sleep)
        .method("SetKinematic", &Rigidbody::setKinematic)
        .method("SetUseGravity", &Rigidbody::setUseGravity)
        .method("SetMass", &Rigidbody::setMass)
        .method("SetDrag", &Rigidbody::setDrag)
        .method("SetAngularDrag", &Rigidbody::setAngularDrag);
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
}

} // namespace engine
