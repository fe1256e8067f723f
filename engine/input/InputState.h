#pragma once

#include "engine/core/Event.h"
#include "engine/input/InputDevice.h"
#include "engine/input/Touch.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

/// The process-wide input state behind Input: devices report into it as their events arrive, and
/// tick() turns that into the frame's picture (held values and down/up edges) that Input reads. One
/// per process because the devices are; a World replaced in tests keeps reading the same state.
class InputState {
public:
    static constexpr int kKeyCount = 512;         ///< SDL_NUM_SCANCODES
    static constexpr int kMouseButtonCount = 5;
    static constexpr int kPadAxisCount = 6;       ///< SDL_CONTROLLER_AXIS_MAX
    static constexpr int kPadButtonCount = 21;    ///< SDL_CONTROLLER_BUTTON_MAX
    static constexpr int kScriptedPad = -1;       ///< the pad scenarios and tests hold buttons on (SDL ids are >= 0)

    static InputState& instance();

    /// Sees each frame's picture right after tick() took it: a recorder reads it, a playback
    /// replaces it. One at a time; the owner removes itself before it goes.
    class Tap {
    public:
        virtual ~Tap() = default;
        /// `dt` the real seconds the tick was given.
        virtual void afterTick(InputState& state, float dt) = 0;
    };
    void setTap(Tap* tap) { tap_ = tap; }
    Tap* tap() const { return tap_; }

    // --- devices, as events arrive ---
    /// A key went down or up; `scancode` is an SDL_Scancode value.
    void keyEvent(int scancode, bool down);
    /// The mouse moved to `position` (window pixels) by `delta` pixels. `heldMask`, when given, has
    /// bit i set for each button i held now: a button it shows up was let go (its up event was missed).
    void mouseMoved(glm::vec2 position, glm::vec2 delta, std::optional<unsigned> heldMask = std::nullopt);
    /// Button 0 left, 1 right, 2 middle, 3/4 side.
    void mouseButtonEvent(int button, bool down, glm::vec2 position);
    /// A stick or trigger of gamepad `pad` moved; `value` -1..1 (SDL's y is + downward).
    void padAxis(int pad, int axis, float value);
    /// `button` is an SDL_GameControllerButton.
    void padButton(int pad, int button, bool down);
    /// A gamepad went away: whatever it held is let go.
    void padRemoved(int pad);
    int padCount() const { return static_cast<int>(pads_.size()); }
    /// A finger touched, moved or lifted; `fingerKey` is the device's id, `position` window pixels.
    void fingerDown(int64_t fingerKey, glm::vec2 position);
    /// Ignored for a finger that is not down.
    void fingerMoved(int64_t fingerKey, glm::vec2 position);
    /// The touch is listed once more as Ended (or Canceled), then dropped.
    void fingerUp(int64_t fingerKey, glm::vec2 position, bool canceled = false);
    /// Lets go of every key, button and finger (the window lost focus and will not see the releases).
    void releaseAllDevices();
    /// The window's size in pixels, used to place touches; 1280×720 until told.
    void setScreenSize(glm::vec2 size) { screenSize_ = size; }
    glm::vec2 screenSize() const { return screenSize_; }

    // --- scripted and on-screen sources; indices of axisBindings()/buttonBindings(), checked by Input ---
    /// Replaces every device for the axis until clearScripted.
    void setScriptedAxis(int axis, float value) { axes_[static_cast<size_t>(axis)].scripted = value; }
    void setScriptedButton(int button, bool down);
    void setScriptedKey(int scancode, bool down);
    void clearScripted();
    /// Held until changed; combined with the devices (largest magnitude wins).
    void setVirtualAxis(int axis, float value) { axes_[static_cast<size_t>(axis)].virtualValue = value; }
    /// Summed until the next tick, read in that frame only.
    void addVirtualAxisDelta(int axis, float delta) { axes_[static_cast<size_t>(axis)].pendingDelta += delta; }
    void setVirtualButton(int button, bool down) { buttons_[static_cast<size_t>(button)].virtualSource.set(down); }
    /// A button of the scripted pad (kScriptedPad): it counts as a real pad's, feeding the bound buttons too.
    void setScriptedPadButton(int button, bool down) { padButton(kScriptedPad, button, down); }
    /// While any claim is held, mouse movement does not feed the look axes.
    void claimMouseLook(bool claim) { mouseLookClaims_ += claim ? 1 : (mouseLookClaims_ > 0 ? -1 : 0); }

    // --- the device in use ---
    /// The device of the player's last press, real move or touch, as of the last tick (Touch until
    /// told otherwise: the on-screen presentation is the game's own).
    InputDevice lastDevice() const { return lastDevice_; }
    /// Makes `device` the last one now (scripts, the window's start), raising the change if it is one.
    void setLastDevice(InputDevice device);
    /// A device that has no other way in: its on-screen controls stay up whatever was used last.
    bool touchOnly() const { return touchOnly_; }
    void setTouchOnly(bool touchOnly);
    /// Raised, after the tick that saw it, when the last device changes or touch-only is switched.
    Event<InputDevice>& deviceChanged() { return deviceChanged_; }

    // --- the frame ---
    /// Takes this frame's picture; `dt` real seconds since the last one (for key easing).
    void tick(float dt);
    /// Ticks now unless this frame (Time::frameCount) was already ticked: readers call it, so input
    /// works even in a World without an InputSystem.
    void tickIfStale();
    /// The same with the frame's `dt` given.
    void tickIfStale(float dt);
    /// The next tick is taken as a new frame whatever the frame counter says (a new World resets it).
    void forgetLastTick() { lastTickFrame_ = -1; }
    void reset();

    struct Edge {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    float axis(int index) const { return axes_[static_cast<size_t>(index)].value; }
    float axisRaw(int index) const { return axes_[static_cast<size_t>(index)].raw; }
    const Edge& button(int index) const { return buttons_[static_cast<size_t>(index)].frame; }
    const Edge& key(int scancode) const { return keyFrames_[static_cast<size_t>(scancode)]; }
    const Edge& mouseButton(int button) const { return mouseFrames_[static_cast<size_t>(button)]; }
    glm::vec2 mousePosition() const { return mousePosition_; }
    /// `button` (an SDL_GameControllerButton, checked by Input) of every pad together.
    const Edge& padButtonFrame(int button) const { return padButtonFrames_[static_cast<size_t>(button)]; }
    /// The left (0) or right (1) stick past the dead zone, the pad pushed furthest winning; up is + y.
    glm::vec2 padStickValue(int stick) const;
    const std::vector<Touch>& touches() const { return touches_; }
    bool anyHeld() const { return anyHeld_; }
    bool anyDown() const { return anyDown_; }
    int axisCount() const { return static_cast<int>(axes_.size()); }
    int buttonCount() const { return static_cast<int>(buttons_.size()); }

    /// A played-back frame: the named axes and buttons take these values (indices as the bindings),
    /// except the buttons in `keepFromDevices`, and the keys and pad buttons read idle, so only the
    /// recording drives the game. The mouse stays the player's (for the HUD's buttons).
    void replaceActions(const std::vector<float>& values, const std::vector<float>& raws,
                        const std::vector<Edge>& buttons, const std::vector<bool>& keepFromDevices, bool anyHeld,
                        bool anyDown);

private:
    InputState();

    // One source of a digital input, with what happened to it since the last tick so that a press
    // and release between two frames still shows as a down and an up.
    struct Digital {
        bool held = false;
        bool pressed = false;
        bool released = false;
        void set(bool down) {
            if (down && !held) pressed = true;
            if (!down && held) released = true;
            held = down;
        }
        void clearEdges() { pressed = released = false; }
    };
    struct Pad {
        std::array<float, kPadAxisCount> axes{};
        std::array<Digital, kPadButtonCount> buttons{};
    };
    struct AxisState {
        float keyEased = 0.0f;
        float value = 0.0f;
        float raw = 0.0f;
        std::optional<float> scripted;
        float virtualValue = 0.0f;
        float pendingDelta = 0.0f;
    };
    struct ButtonState {
        Edge frame;
        std::optional<Digital> scripted;
        Digital virtualSource;
    };
    struct Finger {
        int64_t key = 0;
        int id = 0;
        glm::vec2 position{0.0f};
        glm::vec2 reported{0.0f};
        bool began = true;
        bool moved = false;
        bool ended = false;
        bool canceled = false;
        bool gone = false; // its end was reported: dropped after this tick
    };

    static Edge advance(const Edge& previous, bool held, bool pressed);
    const Digital& effectiveKey(int scancode) const;
    /// Counts the key in the next ticks until it and its frame are idle again.
    void markKeyLive(int scancode);
    glm::vec2 padStick(const Pad& pad, int axis) const;
    Finger* finger(int64_t key);
    /// Input of `device` arrived: it becomes the last device at the next tick.
    void noteDevice(InputDevice device);
    InputDevice latestDevice() const { return pendingDevice_.value_or(lastDevice_); }

    std::array<Digital, kKeyCount> keys_{};
    std::map<int, Digital> scriptedKeys_;
    std::array<Edge, kKeyCount> keyFrames_{};
    // The keys that are held or changed lately; every other key and its frame are idle, so a frame
    // looks at these few instead of every scancode.
    std::vector<int> liveKeys_;
    std::array<bool, kKeyCount> keyLive_{};
    std::array<Digital, kMouseButtonCount> mouse_{};
    std::array<Edge, kMouseButtonCount> mouseFrames_{};
    glm::vec2 mousePosition_{0.0f};
    glm::vec2 pendingMouseDelta_{0.0f};
    std::map<int, Pad> pads_;
    std::array<Edge, kPadButtonCount> padButtonFrames_{};
    std::vector<AxisState> axes_;
    std::vector<ButtonState> buttons_;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    glm::vec2 screenSize_{1280.0f, 720.0f};
    bool anyHeld_ = false;
    bool anyDown_ = false;
    int mouseLookClaims_ = 0;
    InputDevice lastDevice_ = InputDevice::Touch;
    std::optional<InputDevice> pendingDevice_;
    float mouseTravel_ = 0.0f; // pixels the mouse moved since another device was used
    bool touchOnly_ = false;
    Event<InputDevice> deviceChanged_;
    int64_t lastTickFrame_ = -1;
    Tap* tap_ = nullptr;
};

} // namespace engine
