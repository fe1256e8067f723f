/*
 * Answers game code's questions about axes, buttons, keys, pads, the mouse and touches from the
 * one shared InputState. Calls that take a name first turn it into an index, with -1 for a name
 * that isn't found, and then read or write that entry. Polling of controls goes through fresh(),
 * which lets the state tick first, while setters write to the instance as it stands. A bad name or
 * index is logged and gives a neutral result (zero, false or an empty Touch) instead of reaching
 * InputState; hasAxis and hasButton ask without logging.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputState.h"
#include "engine/input/KeyNames.h"
#include "engine/input/PadButtonNames.h"

#include <cmath>

namespace engine {
namespace {

// Gives the state its chance to tick before it is read, so whichever query comes first brings it
// up to date and callers need no set-up call.
InputState& fresh() {
    InputState& s = InputState::instance();
    s.tickIfStale();
    return s;
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The result is the position in axisBindings(), which InputState takes as its axis index: a name
// found in the third entry gives 2. If two entries share a name, the first one wins.
int axisIndex(std::string_view name, bool logMissing = true) {
    const auto& list = axisBindings();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    // The name is part of the key, so two different unknown names are reported separately.
    if (logMissing) Log::errorOnce("input-axis:" + std::string(name), "Input: no axis named " + quoted(name));
    return -1;
}

// Searches a list of its own, so a button and an axis may share a name without clashing.
int buttonIndex(std::string_view name, bool logMissing = true) {
    const auto& list = buttonBindings();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    if (logMissing) Log::errorOnce("input-button:" + std::string(name), "Input: no button named " + quoted(name));
    return -1;
}

// Goes straight from the name to a scancode, without the axis or button bindings.
int keyIndex(std::string_view name) {
    auto code = scancodeFromKeyName(name);
    if (!code) {
        Log::errorOnce("input-key:" + std::string(name), "Input: no key named " + quoted(name));
        return -1;
    }
    return *code;
}

int padButtonIndex(std::string_view name) {
    auto button = padButtonFromName(name);
    // A name can be known and still map to a number past the pad buttons InputState keeps; both
    // cases are refused with the same message.
    if (!button || *button >= InputState::kPadButtonCount) {
        Log::errorOnce("input-pad:" + std::string(name), "Input: no gamepad button named " + quoted(name));
        return -1;
    }
    return *button;
}

// Mouse buttons come as numbers, valid from 0 to kMouseButtonCount - 1. Callers put this check
// before && so that a bad number never becomes an index.
bool mouseIndexOk(int button) {
    if (button >= 0 && button < InputState::kMouseButtonCount) return true;
    Log::errorOnce("input-mouse:" + std::to_string(button), "Input: no mouse button " + std::to_string(button));
    return false;
}

// Turns away NaN and both infinities. Unlike the name checks it logs on every refused call, not
// once per key.
bool finiteOrLogged(std::string_view what, std::string_view name, float value) {
    if (std::isfinite(value)) return true;
    Log::error("Input: " + std::string(what) + " " + quoted(name) + " cannot be set to a value that is not a number");
    return false;
}

} // namespace

// An unknown name gives 0 and returns before fresh(), so such a call doesn't tick the state.
float Input::getAxis(std::string_view name) {
    const int i = axisIndex(name);
    return i < 0 ? 0.0f : fresh().axis(i);
}

float Input::getAxisRaw(std::string_view name) {
    const int i = axisIndex(name);
    return i < 0 ? 0.0f : fresh().axisRaw(i);
}

// The test of i must stay on the left of &&, as it keeps -1 from being used as an index.
bool Input::getButton(std::string_view name) {
    const int i = buttonIndex(name);
    return i >= 0 && fresh().button(i).held;
}

bool Input::getButtonDown(std::string_view name) {
    const int i = buttonIndex(name);
    return i >= 0 && fresh().button(i).down;
}

bool Input::getButtonUp(std::string_view name) {
    const int i = buttonIndex(name);
    return i >= 0 && fresh().button(i).up;
}

bool Input::getKey(std::string_view keyName) {
    const int k = keyIndex(keyName);
    return k >= 0 && fresh().key(k).held;
}

bool Input::getKeyDown(std::string_view keyName) {
    const int k = keyIndex(keyName);
    return k >= 0 && fresh().key(k).down;
}

bool Input::getKeyUp(std::string_view keyName) {
    const int k = keyIndex(keyName);
    return k >= 0 && fresh().key(k).up;
}

bool Input::getPadButton(std::string_view buttonName) {
    const int b = padButtonIndex(buttonName);
    return b >= 0 && fresh().padButtonFrame(b).held;
}

bool Input::getPadButtonDown(std::string_view buttonName) {
    const int b = padButtonIndex(buttonName);
    return b >= 0 && fresh().padButtonFrame(b).down;
}

glm::vec2 Input::getPadStick(std::string_view stickName) {
    if (stickName != "left" && stickName != "right") {
        Log::errorOnce("input-stick:" + std::string(stickName),
                       "Input: no stick named " + quoted(stickName) + " (\"left\" or \"right\")");
        return glm::vec2(0.0f);
    }
    // Only two names get past the check above, so whatever isn't "left" here is "right".
    return fresh().padStickValue(stickName == "left" ? 0 : 1);
}

glm::vec2 Input::mousePosition() { return fresh().mousePosition(); }

bool Input::getMouseButton(int button) { return mouseIndexOk(button) && fresh().mouseButton(button).held; }
bool Input::getMouseButtonDown(int button) { return mouseIndexOk(button) && fresh().mouseButton(button).down; }
bool Input::getMouseButtonUp(int button) { return mouseIndexOk(button) && fresh().mouseButton(button).up; }

int Input::touchCount() { return static_cast<int>(fresh().touches().size()); }

// `index` is a place in the current list, from 0 to touchCount() - 1: with two touches down, 2 is
// refused. The caller gets a copy, which later changes to the list don't alter.
Touch Input::getTouch(int index) {
    const auto& touches = fresh().touches();
    if (index < 0 || static_cast<size_t>(index) >= touches.size()) {
        // The key leaves out the index, so all bad indices share one report.
        Log::errorOnce("input-touch-index", "Input: touch " + std::to_string(index) + " asked for, but " +
                                                std::to_string(touches.size()) + " touches are down");
        return Touch{};
    }
    return touches[static_cast<size_t>(index)];
}

bool Input::anyKey() { return fresh().anyHeld(); }
bool Input::anyKeyDown() { return fresh().anyDown(); }

// The name is checked first, so an unknown axis logs only that error. False means nothing was
// stored; a finite value is passed on without clamping here.
bool Input::setScriptedAxis(std::string_view name, float value) {
    const int i = axisIndex(name);
    if (i < 0 || !finiteOrLogged("axis", name, value)) return false;
    InputState::instance().setScriptedAxis(i, value);
    return true;
}

bool Input::setScriptedButton(std::string_view name, bool down) {
    const int i = buttonIndex(name);
    if (i < 0) return false;
    InputState::instance().setScriptedButton(i, down);
    return true;
}

bool Input::setScriptedKey(std::string_view keyName, bool down) {
    const int k = keyIndex(keyName);
    if (k < 0) return false;
    InputState::instance().setScriptedKey(k, down);
    return true;
}

bool Input::setScriptedPadButton(std::string_view buttonName, bool down) {
    const int b = padButtonIndex(buttonName);
    if (b < 0) return false;
    InputState::instance().setScriptedPadButton(b, down);
    return true;
}

void Input::clearScripted() { InputState::instance().clearScripted(); }

bool Input::setVirtualAxis(std::string_view name, float value) {
    const int i = axisIndex(name);
    if (i < 0 || !finiteOrLogged("axis", name, value)) return false;
    InputState::instance().setVirtualAxis(i, value);
    return true;
}

// Only the delta is checked here, not the sum it leads to.
bool Input::addVirtualAxisDelta(std::string_view name, float delta) {
    const int i = axisIndex(name);
    if (i < 0 || !finiteOrLogged("axis", name, delta)) return false;
    InputState::instance().addVirtualAxisDelta(i, delta);
    return true;
}

bool Input::setVirtualButton(std::string_view name, bool down) {
    const int i = buttonIndex(name);
    if (i < 0) return false;
    InputState::instance().setVirtualButton(i, down);
    return true;
}

void Input::claimMouseLook(bool claim) { InputState::instance().claimMouseLook(claim); }

InputDevice Input::lastDevice() { return fresh().lastDevice(); }
void Input::setLastDevice(InputDevice device) { InputState::instance().setLastDevice(device); }
bool Input::touchOnly() { return InputState::instance().touchOnly(); }
void Input::setTouchOnly(bool touchOnly) { InputState::instance().setTouchOnly(touchOnly); }
// With touchOnly() true the last device isn't asked for, so that path doesn't tick the state.
bool Input::showsTouchControls() { return touchOnly() || lastDevice() == InputDevice::Touch; }
Event<InputDevice>& Input::deviceChanged() { return InputState::instance().deviceChanged(); }

// Passing false keeps a mere question about a name out of the error log.
bool Input::hasAxis(std::string_view name) { return axisIndex(name, false) >= 0; }
bool Input::hasButton(std::string_view name) { return buttonIndex(name, false) >= 0; }

// Copies the names in binding order, the same order axisIndex counts in.
std::vector<std::string> Input::axisNames() {
    std::vector<std::string> out;
    for (const auto& a : axisBindings()) out.emplace_back(a.name);
    return out;
}

std::vector<std::string> Input::buttonNames() {
    std::vector<std::string> out;
    for (const auto& b : buttonBindings()) out.emplace_back(b.name);
    return out;
}

void Input::reset() { InputState::instance().reset(); }

} // namespace engine
