/*
 * Exposes the group's settings to field visitors and reports changes of its live state to
 * UiSystem.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Fields.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace engine {

void CanvasGroup::setAlpha(float value) {
    alpha = std::clamp(value, 0.0f, 1.0f);
}

void CanvasGroup::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    // Writes go through setAlpha, so a visitor that sets 1.5 leaves 1 stored.
    v.property<float>(
        "alpha", [this] { return alpha; }, [this](float a) { setAlpha(a); });
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
    v("ignoreParentGroups", ignoreParentGroups);
}

void CanvasGroup::onLiveChanged(bool live) {
    UiSystem::componentLive(*this, live);
}

} // namespace engine
