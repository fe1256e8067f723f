#include "engine/packages/DevicePrompt.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

namespace engine {

Text* DevicePrompt::label() {
    Text* text = target.get();
    if (!text) text = gameObject().getComponent<Text>();
    if (!text)
        Log::errorOnce("device-prompt:" + gameObject().path(),
                       "DevicePrompt on '" + gameObject().path() + "' has no Text to write to");
    return text;
}

std::string DevicePrompt::textFor(InputDevice device) const {
    const std::string& fallback = touch.empty() ? loaded_ : touch;
    auto first = [&](const std::string& a, const std::string& b) -> const std::string& {
        return !a.empty() ? a : !b.empty() ? b : fallback;
    };
    switch (device) {
    case InputDevice::Keyboard:
        return first(keyboard, mouse);
    case InputDevice::Mouse:
        return first(mouse, keyboard);
    case InputDevice::Gamepad:
        return first(gamepad, fallback);
    case InputDevice::Touch:
        break;
    }
    return fallback;
}

void DevicePrompt::apply() {
    Text* text = label();
    if (!text) return;
    if (!loadedKnown_) {
        loaded_ = text->text;
        loadedKnown_ = true;
    }
    text->setText(textFor(Input::lastDevice()));
}

void DevicePrompt::onLiveChanged(bool live) {
    watch_.follow(live, [this] { apply(); });
}

void DevicePrompt::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("target", target);
    v("touch", touch);
    v("keyboard", keyboard);
    v("mouse", mouse);
    v("gamepad", gamepad);
}

} // namespace engine
