/*
 * Hands one screen's focus settings to the field visitor, after the base class's own, and passes
 * live changes to UiSystem.
 */
#include "engine/ui/FocusScope.h"

#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void FocusScope::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("firstSelected", firstSelected);
    v("backButton", backButton);
    v("navigable", navigable);
}

void FocusScope::onLiveChanged(bool live) { UiSystem::componentLive(*this, live); }

} // namespace engine
