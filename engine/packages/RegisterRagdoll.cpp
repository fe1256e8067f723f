/*
 * Adds RagdollMixer to the component registry once, exposing transitionToState as
 * "TransitionToState"; a static flag turns repeat calls away.
 */
#include "engine/packages/RegisterRagdoll.h"

#include "engine/packages/RagdollMixer.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerRagdollComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::instance().add<RagdollMixer>("RagdollMixer").method("TransitionToState", &RagdollMixer::transitionToState);
}

} // namespace engine
