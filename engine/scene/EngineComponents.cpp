/*
 * Brings the registration functions of the engine's modules together in one call that start-up
 * code can make.
 */
#include "engine/scene/EngineComponents.h"

#include "engine/animation/RegisterAnimation.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/input/RegisterInput.h"
#include "engine/navigation/RegisterNavigation.h"
#include "engine/packages/RegisterCameraRig.h"
#include "engine/packages/RegisterMinimap.h"
#include "engine/packages/RegisterPathFollower.h"
#include "engine/packages/RegisterPackagesAds.h"
#include "engine/packages/RegisterRagdoll.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "engine/ui/RegisterUi.h"

namespace engine {

// Each module's registration is guarded on its own, so calling this twice is harmless.
void registerEngineComponents() {
    // The list runs from top to bottom. A type that names a type of another module as its base
    // needs that module earlier in the list, because ComponentRegistry::setBase ignores names not
    // registered yet.
    registerUiComponents();
    registerInputComponents();
    registerAnimationComponents();
    registerAudioComponents();
    registerPhysicsComponents();
    registerNavigationComponents();
    registerPackagesAdsComponents();
    registerCameraRigComponents();
    registerMinimapComponents();
    registerPathFollowerComponents();
    registerRagdollComponents();
    registerRenderComponents();
}

} // namespace engine
