#pragma once

#include "engine/core/Event.h"
#include "engine/input/InputDevice.h"
#include "engine/input/Touch.h"

#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What game code reads of the player's input, by name, as of the start of this frame (the
/// InputSystem takes the frame's picture at step 1). Axes:
/// - "Horizontal": A/D, left/right arrows, gamepad left stick x, the touch joystick; -1..1.
/// - "Vertical": S/W, down/up arrows, left stick y (up is +), the touch joystick; -1..1.
/// - "Mouse X"/"Mouse Y": look input in units per frame: mouse movement while a mouse button is held
///   (0.1 per pixel, up is + for y), the right stick (-1..1 per frame), the touch drag area.
/// Buttons: "Fire1" (left ctrl, left mouse, gamepad A, on-screen button), "Fire2" (left alt, right
/// mouse, gamepad Y), "Fire3" (left shift, middle mouse, gamepad X), "Jump" (space, gamepad A),
/// "Submit" (return, keypad enter, gamepad A), "Cancel" (escape, gamepad B or start); the level's
/// actions, never on a mouse button: "Attack" (F, right ctrl, gamepad X), "Jetpack" (Q, gamepad Y),
/// "Boost" (shift, right shoulder), "Vanish" (E, left shoulder).
/// These are the shipped keys and pad buttons; InputMap::current() holds the ones in use (the player
/// may remap them). Several sources of one axis: the largest magnitude wins. Scripted values (headless runs, the bot,
/// scenarios) replace every device for their axis, button or key while they are set.
///
/// The device in use (lastDevice) is the one of the player's last press or touch: a key, a mouse
/// button or 8 pixels of mouse travel, a pad button or a stick pushed past half way, a finger down.
/// Releases, small mouse jitter and drifting sticks change nothing, nor does scripted input (the bot
/// has no hands: scripts say the device with setLastDevice). Unplugging the last pad while it was
/// in use falls back to the keyboard (to touch on a touch-only device).
class Input {
public:
    static constexpr float kKeyAxisSensitivity = 3.0f; ///< units/s a key axis moves toward a held key
    static constexpr float kKeyAxisGravity = 3.0f;     ///< units/s a key axis falls back to 0 when released
    static constexpr float kGamepadDeadZone = 0.2f;    ///< stick deflection below this reads 0
    static constexpr float kPixelsToLookUnits = 0.1f;  ///< "Mouse X"/"Mouse Y" units per pixel moved
    static constexpr float kDeviceMouseTravel = 8.0f;  ///< pixels of mouse travel that make it the device in use
    static constexpr float kDeviceStickThreshold = 0.5f; ///< stick or trigger travel that makes the pad the device

    /// The axis value, -1..1 for movement axes: key input eases toward its target at 3 units/s (and
    /// jumps to 0 when reversed); analogue sources are used as they are. Unknown names log once, read 0.
    static float getAxis(std::string_view name);
    /// The axis without easing: keys give -1, 0 or 1.
    static float getAxisRaw(std::string_view name);
    /// True while the button is held.
    static bool getButton(std::string_view name);
    /// True in the frame the button went down.
    static bool getButtonDown(std::string_view name);
    /// True in the frame the button was let go.
    static bool getButtonUp(std::string_view name);

    /// Keys by name ("space", "escape", "w", "left shift", "return", "f11"; see KeyNames.h).
    static bool getKey(std::string_view keyName);
    static bool getKeyDown(std::string_view keyName);
    static bool getKeyUp(std::string_view keyName);

    /// Gamepad buttons by name ("a", "b", "start", "dpad up"…; see PadButtonNames.h), every pad together.
    static bool getPadButton(std::string_view buttonName);
    static bool getPadButtonDown(std::string_view buttonName);
    /// The "left" or "right" stick of the pad pushed furthest, past the dead zone, -1..1 with up +y.
    static glm::vec2 getPadStick(std::string_view stickName);

    /// The mouse in window pixels, origin top left, y down.
    static glm::vec2 mousePosition();
    /// Mouse button 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);

    /// Fingers on the screen this frame (a lifted finger is listed once more with phase Ended).
    static int touchCount();
    /// Touch `index` (0..touchCount()-1); an index past the list logs once and gives a Canceled touch.
    static Touch getTouch(int index);

    /// Any key, mouse button, gamepad button or named button held.
    static bool anyKey();
    /// Any of those went down this frame.
    static bool anyKeyDown();

    /// Holds an axis at `value` in place of every device (from the next frame). False, with a logged
    /// line, for an unknown axis or a value that is not a finite number.
    static bool setScriptedAxis(std::string_view name, float value);
    /// Holds a button down or up in place of every device. False for an unknown name.
    static bool setScriptedButton(std::string_view name, bool down);
    /// Holds a key down or up in place of the keyboard; it feeds the axes and buttons bound to it.
    static bool setScriptedKey(std::string_view keyName, bool down);
    /// Holds a button of a scripted gamepad down or up, as a pad plugged in would (it feeds "Submit",
    /// "Cancel" and the other bound buttons too). False for an unknown name.
    static bool setScriptedPadButton(std::string_view buttonName, bool down);
    /// Hands every scripted axis, button and key (and the scripted pad) back to the devices.
    static void clearScripted();

    /// The value an on-screen control holds an axis at, combined with the devices; 0 when released.
    static bool setVirtualAxis(std::string_view name, float value);
    /// Movement an on-screen control adds to an axis for one frame only (the drag area's look input).
    static bool addVirtualAxisDelta(std::string_view name, float delta);
    /// An on-screen button held or released, combined with the devices.
    static bool setVirtualButton(std::string_view name, bool down);
    /// While claimed (by a live on-screen look area), mouse movement no longer feeds "Mouse X" and
    /// "Mouse Y" by itself: the area feeds them while it is dragged. Claims count up and down.
    static void claimMouseLook(bool claim);

    /// The device the player used last, as of this frame's input picture. Touch in a run without a
    /// window until something is used; a desktop window starts at the keyboard (InputSystem).
    static InputDevice lastDevice();
    /// Makes `device` the last one at once, as if the player had just used it (scenarios, start-up).
    static void setLastDevice(InputDevice device);
    /// A touch-only device (a phone): the on-screen controls stay up whatever was used last.
    static bool touchOnly();
    static void setTouchOnly(bool touchOnly);
    /// True while the on-screen stick and buttons are of use: the last device was touch, or the device
    /// is touch-only.
    static bool showsTouchControls();
    /// Raised with the new device when it changes (at step 1 of the frame that saw the input) and when
    /// touch-only is switched. Subscribers unsubscribe before they go.
    static Event<InputDevice>& deviceChanged();

    /// True for a name getAxis knows (no log line either way).
    static bool hasAxis(std::string_view name);
    /// True for a name getButton knows.
    static bool hasButton(std::string_view name);
    /// "Horizontal", "Vertical", "Mouse X", "Mouse Y".
    static std::vector<std::string> axisNames();
    /// "Fire1", "Fire2", "Fire3", "Jump", "Submit", "Cancel".
    static std::vector<std::string> buttonNames();

    /// Forgets everything: devices, scripted and on-screen values, the frame's picture, the device in
    /// use (back to touch, not touch-only; a change is raised) (for tests).
    static void reset();
};

} // namespace engine
