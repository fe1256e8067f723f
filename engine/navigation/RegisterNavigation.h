#pragma once

namespace engine {

/// Registers NavMeshSurface, NavMeshSource and NavMeshAgent with the ComponentRegistry (once per
/// process; later calls do nothing).
void registerNavigationComponents();

} // namespace engine
