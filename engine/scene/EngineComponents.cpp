#include "engine/scene/EngineComponents.h"

#include "engine/animation/RegisterAnimation.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/navigation/RegisterNavigation.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

void registerEngineComponents() {
    auto& r = ComponentRegistry::instance();
    if (r.find("Image")) return; // once per process
    r.add<Image>("Image").method("SetFillAmount", &Image::setFillAmount);
    r.add<Text>("Text");
    r.add<Button>("Button").method("Click", &Button::click);
    registerAnimationComponents();
    registerAudioComponents();
    registerPhysicsComponents();
    registerNavigationComponents();
}

} // namespace engine
