/*
 * Turns the events of keys, mouse, pads and fingers into one picture per frame of axes, buttons
 * and touches. Events between frames only update held states and pending sums; tick compares those
 * with the last frame to find the edges, merges the sources through the bindings, lets scripted
 * values override them and clears what it used up. The tap then sees the result and may replace
 * it. tickIfStale keeps this to one tick per frame number. The device in use is noted by the
 * events but announced at the end of a tick, while setLastDevice announces it at once.
 */
#include "engine/input/InputState.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine {
namespace {

float moveTowards(float from, float to, float step) {
    if (std::abs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

// Of several sources of one axis, the one pushed furthest wins (a tie keeps the earlier one).
float largest(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }

} // namespace

InputState& InputState::instance() {
    static InputState state;
    return state;
}

InputState::InputState() { reset(); }

// Drops all input, held or scripted, and gives axes_ and buttons_ one entry per binding; tick
// indexes them by binding without a check, so the sizes must match. The tap stays installed.
void InputState::reset() {
    keys_ = {};
    scriptedKeys_.clear();
    keyFrames_ = {};
    liveKeys_.clear();
    keyLive_ = {};
    mouse_ = {};
    mouseFrames_ = {};
    mousePosition_ = glm::vec2(0.0f);
    pendingMouseDelta_ = glm::vec2(0.0f);
    pads_.clear();
    padButtonFrames_ = {};
    axes_.assign(axisBindings().size(), AxisState{});
    buttons_.assign(buttonBindings().size(), ButtonState{});
    fingers_.clear();
    touches_.clear();
    anyHeld_ = anyDown_ = false;
    mouseLookClaims_ = 0;
    lastTickFrame_ = -1;
    pendingDevice_.reset();
    mouseTravel_ = 0.0f;
    // Worked out before both fields are overwritten, so listeners hear of a real change only.
    // touchOnly_ counts as well, just as in setTouchOnly.
    const bool changed = lastDevice_ != InputDevice::Touch || touchOnly_;
    lastDevice_ = InputDevice::Touch;
    touchOnly_ = false;
    if (changed) deviceChanged_.raise(lastDevice_);
}

// --- devices ------------------------------------------------------------------------------------

void InputState::keyEvent(int scancode, bool down) {
    if (scancode <= 0 || scancode >= kKeyCount) return;
    keys_[static_cast<size_t>(scancode)].set(down);
    markKeyLive(scancode);
    if (down) noteDevice(InputDevice::Keyboard);
}

void InputState::markKeyLive(int scancode) {
    // A key may be listed only once. Listed twice, it would go through advance twice in one tick,
    // and the second pass, finding it held already, would wipe the down edge.
    if (keyLive_[static_cast<size_t>(scancode)]) return;
    keyLive_[static_cast<size_t>(scancode)] = true;
    liveKeys_.push_back(scancode);
}

void InputState::mouseMoved(glm::vec2 position, glm::vec2 delta, std::optional<unsigned> heldMask) {
    mousePosition_ = position;
    // The mask can only let go of buttons: a clear bit ends a hold whose release was not seen, a
    // set bit presses nothing.
    if (heldMask)
        for (int b = 0; b < kMouseButtonCount; ++b)
            if ((*heldMask & (1u << b)) == 0) mouse_[static_cast<size_t>(b)].set(false);
    // Look input only while a button is held: moving to a menu button must not turn the camera.
    const bool held = std::any_of(mouse_.begin(), mouse_.end(), [](const Digital& d) { return d.held; });
    if (held) pendingMouseDelta_ += delta;
    // A nudged desk is no change of device; a real move is.
    if (latestDevice() != InputDevice::Mouse) {
        // The length of the path is added up, so moving back and forth counts too; a note of
        // another device starts it again at 0.
        mouseTravel_ += glm::length(delta);
        if (mouseTravel_ >= Input::kDeviceMouseTravel) noteDevice(InputDevice::Mouse);
    }
}

void InputState::mouseButtonEvent(int button, bool down, glm::vec2 position) {
    mousePosition_ = position;
    if (button < 0 || button >= kMouseButtonCount) return;
    mouse_[static_cast<size_t>(button)].set(down);
    if (down) noteDevice(InputDevice::Mouse);
}

void InputState::padAxis(int pad, int axis, float value) {
    // NaN has to be refused here, since clamp would let it through and it would spread into the
    // stick's length.
    if (axis < 0 || axis >= kPadAxisCount || !std::isfinite(value)) return;
    pads_[pad].axes[static_cast<size_t>(axis)] = std::clamp(value, -1.0f, 1.0f);
    // Sticks drift at rest; only a push well past the dead zone says the pad is in use.
    if (std::abs(value) >= Input::kDeviceStickThreshold) noteDevice(InputDevice::Gamepad);
}

void InputState::padButton(int pad, int button, bool down) {
    if (button < 0 || button >= kPadButtonCount) return;
    pads_[pad].buttons[static_cast<size_t>(button)].set(down);
    if (down) noteDevice(InputDevice::Gamepad);
}

void InputState::padRemoved(int pad) {
    // If the pad held a button, the next tick finds it held nowhere and reports it as released.
    pads_.erase(pad);
    // The last pad unplugged: its prompts would name buttons nobody holds.
    if (pads_.empty() && latestDevice() == InputDevice::Gamepad)
        noteDevice(touchOnly_ ? InputDevice::Touch : InputDevice::Keyboard);
}

InputState::Finger* InputState::finger(int64_t key) {
    // Ended fingers are skipped because they stay listed until tick has reported them. If a finger
    // with the same key lands again before that, it gets an entry of its own, with another id: the
    // old one still occupies 0, say, so the new one gets 1.
    for (auto& f : fingers_)
        if (f.key == key && !f.ended) return &f;
    return nullptr;
}

void InputState::fingerDown(int64_t fingerKey, glm::vec2 position) {
    if (finger(fingerKey)) {
        fingerMoved(fingerKey, position);
        return;
    }
    // The smallest id not in use, so ids stay small and a second finger does not renumber the first.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) ++id;
    Finger f;
    f.key = fingerKey;
    f.id = id;
    f.position = f.reported = position;
    fingers_.push_back(f);
    noteDevice(InputDevice::Touch);
}

void InputState::fingerMoved(int64_t fingerKey, glm::vec2 position) {
    if (Finger* f = finger(fingerKey)) {
        f->moved = f->moved || position != f->position;
        f->position = position;
    }
}

void InputState::fingerUp(int64_t fingerKey, glm::vec2 position, bool canceled) {
    if (Finger* f = finger(fingerKey)) {
        f->moved = f->moved || position != f->position;
        f->position = position;
        f->ended = true;
        f->canceled = canceled;
    }
}

void InputState::releaseAllDevices() {
    // Only the held states change; the next tick turns them into up edges and canceled touches.
    // Scripted keys and buttons and the virtual sources keep their state, but the scripted pad is
    // let go with the others in pads_.
    for (auto& k : keys_) k.set(false);
    for (auto& m : mouse_) m.set(false);
    for (auto& [id, pad] : pads_) {
        pad.axes = {};
        for (auto& b : pad.buttons) b.set(false);
    }
    for (auto& f : fingers_)
        if (!f.ended) f.ended = f.canceled = true;
}

// --- the device in use ----------------------------------------------------------------------------

void InputState::noteDevice(InputDevice device) {
    // The last device noted before the end of a tick wins, so two devices used in one frame cause
    // one announcement at most.
    pendingDevice_ = device;
    if (device != InputDevice::Mouse) mouseTravel_ = 0.0f;
}

void InputState::setLastDevice(InputDevice device) {
    // An older note would otherwise undo this choice at the end of the next tick.
    pendingDevice_.reset();
    if (device != InputDevice::Mouse) mouseTravel_ = 0.0f;
    if (device == lastDevice_) return;
    lastDevice_ = device;
    deviceChanged_.raise(lastDevice_);
}

void InputState::setTouchOnly(bool touchOnly) {
    if (touchOnly == touchOnly_) return;
    touchOnly_ = touchOnly;
    // The device is the same, but listeners are called again because what they show may depend on
    // touchOnly_.
    deviceChanged_.raise(lastDevice_);
}

// --- scripted -----------------------------------------------------------------------------------

void InputState::setScriptedButton(int button, bool down) {
    // Edges come from comparing with the last frame, so taking over from the devices is no edge of its own.
    auto& scripted = buttons_[static_cast<size_t>(button)].scripted;
    // From here on tick reads this button from the script alone, even while the script has it up,
    // until clearScripted. The index is not checked and must be that of a button binding.
    if (!scripted) scripted = Digital{};
    scripted->set(down);
}

void InputState::setScriptedKey(int scancode, bool down) {
    if (scancode <= 0 || scancode >= kKeyCount) return;
    scriptedKeys_[scancode].set(down);
    markKeyLive(scancode);
}

void InputState::clearScripted() {
    for (const auto& [code, key] : scriptedKeys_) markKeyLive(code); // back to the device's state
    scriptedKeys_.clear();
    pads_.erase(kScriptedPad);
    for (auto& a : axes_) a.scripted.reset();
    for (auto& b : buttons_) b.scripted.reset();
}

// Overwrites what tick worked out, so it has to run after it, as from a tap's afterTick. Entries
// missing from the vectors read as 0 or idle, and a button missing from keepFromDevices is
// replaced. The next tick takes the button frames left here as its previous ones: if the last
// replaced frame held a button nobody is pressing, the button then gets its up edge.
void InputState::replaceActions(const std::vector<float>& values, const std::vector<float>& raws,
                                const std::vector<Edge>& buttons, const std::vector<bool>& keepFromDevices,
                                bool anyHeld, bool anyDown) {
    for (size_t i = 0; i < axes_.size(); ++i) {
        axes_[i].value = i < values.size() ? values[i] : 0.0f;
        axes_[i].raw = i < raws.size() ? raws[i] : 0.0f;
    }
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (i >= keepFromDevices.size() || !keepFromDevices[i]) buttons_[i].frame = i < buttons.size() ? buttons[i] : Edge{};
    // Keys outside this list have an idle frame already, since tick takes a key off only once its
    // frame is idle.
    for (int k : liveKeys_) keyFrames_[static_cast<size_t>(k)] = Edge{};
    padButtonFrames_ = {};
    touches_.clear();
    anyHeld_ = anyHeld;
    anyDown_ = anyDown;
}

// --- the frame ----------------------------------------------------------------------------------

InputState::Edge InputState::advance(const Edge& previous, bool held, bool pressed) {
    // With the last frame up: held now gives down; pressed but no longer held gives down and up
    // together with held false, so a quick tap is not lost. Held in both frames gives no edge,
    // even if the key was let go and pressed again in between.
    Edge e;
    e.held = held;
    const bool tap = pressed && !held && !previous.held; // down and up again between two frames
    e.down = (held && !previous.held) || tap;
    e.up = (!held && previous.held) || tap;
    return e;
}

const InputState::Digital& InputState::effectiveKey(int scancode) const {
    auto it = scriptedKeys_.find(scancode);
    return it != scriptedKeys_.end() ? it->second : keys_[static_cast<size_t>(scancode)];
}

// A stick's two axes with a round dead zone, rescaled so the output starts at 0 at its edge.
glm::vec2 InputState::padStick(const Pad& pad, int axis) const {
    if (axis >= 4) return glm::vec2(pad.axes[static_cast<size_t>(axis)], 0.0f); // triggers: no pair
    const int first = axis & ~1; // x and y of one stick are neighbours: 0/1 left, 2/3 right
    const glm::vec2 stick(pad.axes[static_cast<size_t>(first)], pad.axes[static_cast<size_t>(first + 1)]);
    const float length = glm::length(stick);
    const float dz = Input::kGamepadDeadZone;
    if (length <= dz) return glm::vec2(0.0f);
    // With a dead zone of 0.2, a push of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5 in the same direction.
    // The limit of 1 matters in the corners: (1, 1) has length 1.41 and comes out as about (0.71,
    // 0.71).
    const float scaled = std::min(1.0f, (length - dz) / (1.0f - dz));
    return stick * (scaled / length);
}

glm::vec2 InputState::padStickValue(int stick) const {
    glm::vec2 best(0.0f);
    for (const auto& [id, pad] : pads_) {
        glm::vec2 v = padStick(pad, stick == 0 ? 0 : 2);
        v.y = -v.y; // SDL's y is + downward
        if (glm::length(v) > glm::length(best)) best = v;
    }
    return best;
}

void InputState::tickIfStale() { tickIfStale(Time::unscaledDeltaTime()); }

void InputState::tickIfStale(float dt) {
    // The first caller in a frame runs the tick and the rest read its result. A second tick in the
    // same frame would find everything held already and wipe the down edges before others had read
    // them.
    if (lastTickFrame_ != Time::frameCount()) tick(dt);
}

void InputState::tick(float dt) {
    // Set first, so that a tickIfStale reached from the tap or from a device listener during this
    // tick does nothing.
    lastTickFrame_ = Time::frameCount();
    bool anyHeld = false;
    bool anyDown = false;

    for (int k : liveKeys_) {
        const Digital& d = effectiveKey(k);
        auto& frame = keyFrames_[static_cast<size_t>(k)];
        frame = advance(frame, d.held, d.pressed);
        anyHeld = anyHeld || frame.held;
        anyDown = anyDown || frame.down;
    }
    for (int b = 0; b < kMouseButtonCount; ++b) {
        const Digital& d = mouse_[static_cast<size_t>(b)];
        auto& frame = mouseFrames_[static_cast<size_t>(b)];
        frame = advance(frame, d.held, d.pressed);
        anyHeld = anyHeld || frame.held;
        anyDown = anyDown || frame.down;
    }
    for (const auto& [id, pad] : pads_)
        for (const auto& b : pad.buttons) {
            anyHeld = anyHeld || b.held;
            anyDown = anyDown || b.pressed;
        }
    // All pads count as one here: a second pad pressing a button the first still holds makes no
    // new down edge, and the up edge waits for the last one to let go.
    for (size_t b = 0; b < padButtonFrames_.size(); ++b) {
        bool held = false;
        bool pressed = false;
        for (const auto& [id, pad] : pads_) {
            held = held || pad.buttons[b].held;
            pressed = pressed || pad.buttons[b].pressed;
        }
        padButtonFrames_[b] = advance(padButtonFrames_[b], held, pressed);
    }
    // Motion made while the look is claimed is thrown away, not saved up, so the camera does not
    // jump when the claim ends.
    const glm::vec2 mouseDelta = mouseLookClaims_ > 0 ? glm::vec2(0.0f) : pendingMouseDelta_;
    pendingMouseDelta_ = glm::vec2(0.0f);

    const auto& axisList = axisBindings();
    for (size_t i = 0; i < axisList.size(); ++i) {
        const AxisBinding& bind = axisList[i];
        AxisState& a = axes_[i];
        bool negative = false;
        bool positive = false;
        for (int k : bind.negativeKeys) negative = negative || (k > 0 && effectiveKey(k).held);
        for (int k : bind.positiveKeys) positive = positive || (k > 0 && effectiveKey(k).held);
        const float keyRaw = (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
        if (keyRaw != 0.0f) {
            // From 0.8 to the right, pressing left alone goes to 0 at once and then eases towards
            // -1. Both keys together give a keyRaw of 0 and ease back to the middle.
            if (a.keyEased * keyRaw < 0.0f) a.keyEased = 0.0f; // reversing starts from the middle
            a.keyEased = moveTowards(a.keyEased, keyRaw, Input::kKeyAxisSensitivity * dt);
        } else {
            a.keyEased = moveTowards(a.keyEased, 0.0f, Input::kKeyAxisGravity * dt);
        }

        // The virtual value stays until it is changed, while the pending delta counts for one
        // frame only.
        float analogue = largest(a.virtualValue, a.pendingDelta);
        a.pendingDelta = 0.0f;
        if (bind.padAxis >= 0)
            for (const auto& [id, pad] : pads_) {
                const glm::vec2 stick = padStick(pad, bind.padAxis);
                analogue = largest(analogue, bind.padSign * ((bind.padAxis & 1) ? stick.y : stick.x));
            }
        if (bind.mouse == AxisBinding::Mouse::X) analogue = largest(analogue, mouseDelta.x * Input::kPixelsToLookUnits);
        if (bind.mouse == AxisBinding::Mouse::Y) analogue = largest(analogue, -mouseDelta.y * Input::kPixelsToLookUnits);

        // The easing above runs even while a script holds the axis, so the keys' eased value is up
        // to date when the script ends.
        if (a.scripted) {
            a.raw = a.value = *a.scripted;
        } else {
            // Only the keys differ between the two: with a key just pressed and eased to 0.3 and a
            // stick at 0.5, raw is 1 and value is 0.5.
            a.raw = largest(keyRaw, analogue);
            a.value = largest(a.keyEased, analogue);
        }
    }

    const auto& buttonList = buttonBindings();
    for (size_t i = 0; i < buttonList.size(); ++i) {
        const ButtonBinding& bind = buttonList[i];
        ButtonState& b = buttons_[i];
        bool held = false;
        bool pressed = false;
        if (b.scripted) {
            held = b.scripted->held;
            pressed = b.scripted->pressed;
        } else {
            // The sources are joined before the edges are found, so pressing a second key of the
            // same button while the first is held makes no second down.
            auto take = [&](const Digital& d) {
                held = held || d.held;
                pressed = pressed || d.pressed;
            };
            for (int k : bind.keys)
                if (k > 0) take(effectiveKey(k));
            if (bind.mouseButton >= 0) take(mouse_[static_cast<size_t>(bind.mouseButton)]);
            for (int pb : bind.padButtons)
                if (pb >= 0)
                    for (const auto& [id, pad] : pads_) take(pad.buttons[static_cast<size_t>(pb)]);
            take(b.virtualSource);
        }
        b.frame = advance(b.frame, held, pressed);
        anyHeld = anyHeld || b.frame.held;
        anyDown = anyDown || b.frame.down;
    }
    anyHeld_ = anyHeld;
    anyDown_ = anyDown;

    touches_.clear();
    for (auto& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        t.deltaPosition = f.position - f.reported;
        // Began comes before ended: a finger that landed and lifted between two ticks is reported
        // as Began now and as Ended in the next tick, so nobody sees an end without a start.
        if (f.began) {
            t.phase = TouchPhase::Began;
            f.began = false;
        } else if (f.ended) {
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            f.gone = true;
        } else {
            t.phase = f.moved ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        f.reported = f.position;
        f.moved = false;
        touches_.push_back(t);
    }
    std::erase_if(fingers_, [](const Finger& f) { return f.gone; });

    // Cleared only now, because a key's press is read twice above, for its own frame and for the
    // buttons bound to it. Earlier, a quick tap would be missed by the second reader.
    for (int k : liveKeys_) keys_[static_cast<size_t>(k)].clearEdges();
    for (auto& [code, k] : scriptedKeys_) k.clearEdges();
    std::erase_if(liveKeys_, [this](int k) {
        // A released key stays listed one tick longer: in the first tick its frame has the up
        // edge, in the second the frame is idle and the key goes. Taken off sooner, it would keep
        // that up edge in keyFrames_ for good.
        const Edge& frame = keyFrames_[static_cast<size_t>(k)];
        const bool idle = !effectiveKey(k).held && !keys_[static_cast<size_t>(k)].held && !frame.held && !frame.down &&
                          !frame.up;
        if (idle) keyLive_[static_cast<size_t>(k)] = false;
        return idle;
    });
    for (auto& m : mouse_) m.clearEdges();
    for (auto& [id, pad] : pads_)
        for (auto& b : pad.buttons) b.clearEdges();
    for (auto& b : buttons_) {
        if (b.scripted) b.scripted->clearEdges();
        b.virtualSource.clearEdges();
    }
    // The picture is complete here, so a recorder stores final values and a playback can replace
    // them. The tap may take itself out during the call, as InputRecorder does when it is full.
    if (tap_) tap_->afterTick(*this, dt);

    // Last, so that whoever follows the device reads this frame's picture.
    if (pendingDevice_) {
        const InputDevice device = *pendingDevice_;
        // Emptied before the listeners run, so a device noted by one of them is kept for the next
        // tick.
        pendingDevice_.reset();
        if (device != lastDevice_) {
            lastDevice_ = device;
            deviceChanged_.raise(lastDevice_);
        }
    }
}

} // namespace engine
