/*
 * Writes into a Text the wording that suits the input device used last. While the component is
 * live its watch holds apply as the callback, which picks the words, fills in bound keys and sets
 * the text.
 */
#include "engine/packages/DevicePrompt.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputMap.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine {
namespace {

// "{Jump}" becomes the key or pad button Jump is bound to now; other braces stay as they are.
std::string withBindings(const std::string& text, InputDevice device) {
    // Touch has no keys to name, so its text is returned with any braces intact.
    if (device == InputDevice::Touch || text.find('{') == std::string::npos) return text;
    const InputMap& map = InputMap::current();
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('{', at);
        const size_t close = open == std::string::npos ? open : text.find('}', open);
        // An opening brace without a closing one ends the loop, and the remainder is copied
        // unchanged.
        if (close == std::string::npos) break;
        const std::string id = text.substr(open + 1, close - open - 1);
        out += text.substr(at, open - at);
        if (InputMap::findAction(id))
            out += device == InputDevice::Gamepad ? map.padPrompt(id) : map.keyPrompt(id);
        else
            out += text.substr(open, close - open + 1);
        // In "Press {Jump} now" the braces sit at 6 and 11, so the scan resumes at 12.
        at = close + 1;
    }
    return out + text.substr(std::min(at, text.size()));
}

} // namespace

// An assigned `target` wins over a Text on the same object; with neither, the error is logged once
// per object path.
Text* DevicePrompt::label() {
    Text* text = target.get();
    if (!text) text = gameObject().getComponent<Text>();
    if (!text)
        Log::errorOnce("device-prompt:" + gameObject().path(),
                       "DevicePrompt on '" + gameObject().path() + "' has no Text to write to");
    return text;
}

std::string DevicePrompt::textFor(InputDevice device) const { return withBindings(wordsFor(device), device); }

std::string DevicePrompt::wordsFor(InputDevice device) const {
    // The last resort is the touch wording, or the label's original text if that is empty.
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
        // Keyboard and mouse stand in for each other, but a pad never borrows their words.
        return first(gamepad, fallback);
    case InputDevice::Touch:
        break;
    }
    return fallback;
}

void DevicePrompt::apply() {
    Text* text = label();
    if (!text) return;
    // Captured once, before the first write, because afterwards the label holds this component's
    // own output.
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
