#include "engine/ui/Button.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace engine {

bool Button::isUsable() const {
    return isInteractable();
}

bool Button::click() {
    if (!isUsable()) return false;
    onClick.invoke();
    return true;
}

void Button::onPointerClick(const PointerEvent&) {
    click();
}

void Button::visitFields(FieldVisitor& v) {
    Selectable::visitFields(v);
    v("onClick", onClick);
}

} // namespace engine
