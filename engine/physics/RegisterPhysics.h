#pragma once

namespace engine {

/// Registers Rigidbody, BoxCollider, SphereCollider and CapsuleCollider with the ComponentRegistry.
/// A second call does nothing.
void registerPhysicsComponents();

} // namespace engine
