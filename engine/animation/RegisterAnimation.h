#pragma once

namespace engine {

/// Registers Animator and Animation with the ComponentRegistry, with their bindable methods. A second
/// call does nothing.
void registerAnimationComponents();

} // namespace engine
