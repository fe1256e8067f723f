/*
 * Tells UiSystem when a canvas goes live or stops, and exposes its draw order to visitors.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Fields.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("sortingOrder", sortingOrder);
}

void Canvas::onLiveChanged(bool live) {
    UiSystem::componentLive(*this, live);
}

} // namespace engine
