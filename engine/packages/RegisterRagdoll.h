#pragma once

namespace engine {

/// Registers the ragdoll-animation mixer with the component registry (a second call does nothing).
void registerRagdollComponents();

} // namespace engine
