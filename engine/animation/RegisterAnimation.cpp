/*
 * Makes the animation components available by name, with methods that data such as animation
 * events can call as text, and hooks controller files into asset validation.
 */
#include "engine/animation/RegisterAnimation.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/scene/AssetValidator.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"

namespace engine {

void registerAnimationComponents() {
    auto& r = ComponentRegistry::instance();
    // The early return also keeps the checker below from being added twice.
    if (r.find("Animator")) return; // once per process
    r.add<Animator>("Animator")
        .method("SetTrigger", &Animator::setTrigger)
        .method("ResetTrigger", &Animator::resetTrigger)
        .method("SetBoolTrue", &Animator::setBoolTrue)
        .method("SetBoolFalse", &Animator::setBoolFalse)
        .method("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::play))
        .method("Rebind", &Animator::rebind);
    // Both play overloads are exposed, so the one without arguments needs its own name; the casts
    // pick the overload.
    r.add<Animation>("Animation")
        .method("Play", static_cast<void (Animation::*)(const std::string&)>(&Animation::play))
        .method("PlayDefault", static_cast<void (Animation::*)()>(&Animation::play))
        .method("Stop", static_cast<void (Animation::*)()>(&Animation::stop));

    // Only the errors matter here, so the parsed controller is dropped; readFile leaves the cache
    // untouched.
    AssetValidator::addChecker("animators", [](const std::filesystem::path& file, LoadReport& report) {
        std::vector<std::string> errors;
        AnimatorController::readFile(file, Assets::label(file), errors);
        for (auto& e : errors) report.add(std::move(e));
    });
}

} // namespace engine
