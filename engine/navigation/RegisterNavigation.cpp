/*
 * Publishes three navigation components to the shared ComponentRegistry under string names, two of
 * them with methods bound by name to member functions.
 */
#include "engine/navigation/RegisterNavigation.h"

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerNavigationComponents() {
    auto& r = ComponentRegistry::instance();
    // The agent is added last, so finding its name means the surface and source were added before
    // it; one lookup covers the whole group.
    if (r.find("NavMeshAgent")) return;
    r.add<NavMeshSurface>("NavMeshSurface")
        .method("Bake", &NavMeshSurface::bake)
        .method("LoadOrBake", &NavMeshSurface::loadOrBake)
        .method("Clear", &NavMeshSurface::clear);
    r.add<NavMeshSource>("NavMeshSource");
    r.add<NavMeshAgent>("NavMeshAgent")
        .method("Stop", &NavMeshAgent::stop)
        .method("Resume", &NavMeshAgent::resume)
        .method("ResetPath", &NavMeshAgent::resetPath)
        .method("SetStopped", &NavMeshAgent::setStopped)
        .method("SetSpeed", &NavMeshAgent::setSpeed)
        .method("SetStoppingDistance", &NavMeshAgent::setStoppingDistance);
}

} // namespace engine
