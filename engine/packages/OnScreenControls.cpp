/*
 * Switches and scales other UI objects to suit the device in use. onLiveChanged hands apply to the
 * device watch as its callback, and apply sets every listed object from the current input state,
 * so repeating it is harmless.
 */
#include "engine/packages/OnScreenControls.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

bool OnScreenControls::holdsThis(const GameObject& object) const {
    // Starts at this object's own transform, so listing the component's own object counts as
    // holding it.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (&t->gameObject() == &object) return true;
    return false;
}

void OnScreenControls::apply() {
    const bool touching = Input::showsTouchControls();
    for (const auto& handle : touchOnly) {
        GameObject* object = handle.get();
        if (!object) continue;
        if (holdsThis(*object)) {
            Log::errorOnce("on-screen-controls:" + gameObject().path(), "OnScreenControls on '" + gameObject().path() +
                                                                            "' cannot hide '" + object->path() +
                                                                            "', which holds it");
            continue;
        }
        object->setActive(touching);
    }
    // The floor keeps a rect from vanishing or flipping: a compactScale of 0 gives 0.05. Touch
    // play sets the scale to 1, whatever it was before.
    const float scale = touching ? 1.0f : std::clamp(compactScale, 0.05f, 1.0f);
    for (const auto& handle : compact)
        if (RectTransform* rect = handle.get()) rect->transform().setLocalScale(glm::vec3(scale, scale, 1.0f));
}

void OnScreenControls::onLiveChanged(bool live) {
    watch_.follow(live, [this] { apply(); });
}

void OnScreenControls::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("touchOnly", touchOnly);
    v("compact", compact);
    v("compactScale", compactScale);
}

} // namespace engine
