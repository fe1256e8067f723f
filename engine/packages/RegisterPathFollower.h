#pragma once

namespace engine {

/// Registers the waypoint path and its follower with the component registry (a second call does nothing).
void registerPathFollowerComponents();

} // namespace engine
