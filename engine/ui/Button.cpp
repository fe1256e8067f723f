/*
 * Funnels pointer clicks and shortcut presses into click(), which runs onClick only while the
 * control is usable. Each frame update() looks for a shortcut press and passes it on once the
 * UiSystem reports no typing, no covering target and an unclaimed name. The focus navigator claims
 * names through the same call, so a key it has acted on does not click here too.
 */
#include "engine/ui/Button.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cctype>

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

void Button::update() {
    const bool button = !shortcutButton.empty() && Input::getButtonDown(shortcutButton);
    const bool key = !shortcutKey.empty() && Input::getKeyDown(shortcutKey);
    if ((!button && !key) || !isUsable()) return;
    auto& ui = gameObject().world().system<UiSystem>();
    if (ui.focusedInputField()) return; // typing into a field is not a shortcut
    if (ui.coveringTarget(*this)) return;
    // Key names are case-blind; the focus navigator claims them in lower case.
    std::string name = button ? "button:" + shortcutButton : "key:" + shortcutKey;
    if (!button)
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // Claimed last, so a button that is unusable or covered returns earlier and leaves the name
    // for another one.
    if (!ui.claimShortcut(name)) return;
    click();
}

void Button::visitFields(FieldVisitor& v) {
    Selectable::visitFields(v);
    v("onClick", onClick);
    v("shortcutButton", shortcutButton);
    v("shortcutKey", shortcutKey);
}

} // namespace engine
