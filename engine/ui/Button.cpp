#include "engine/ui/Button.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace engine {

bool Button::isUsable() const { return interactable && isActiveAndEnabled(); }

bool Button::click() {
    if (!isUsable()) return false;
    onClick.invoke();
    return true;
}

void Button::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("interactable", interactable);
    v("onClick", onClick);
}

} // namespace engine
