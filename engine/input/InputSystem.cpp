/*
 * Translates SDL events into calls on the shared InputState and keeps the table of open game
 * controllers. Each event is turned into the state's own terms (button indices, stick values of
 * -1..1, window pixels) as it arrives, and beginFrame later has the state make the frame's picture
 * from what was gathered. startDevices has to run after SDL_Init, because a pad is opened only
 * while the controller subsystem is up, and stopDevices has to run before SDL_Quit. Losing an open
 * pad, the focus or the window to minimising is also raised through Interruptions.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/input/Interruptions.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace engine {
namespace {

// Open controllers by joystick instance id; events of pads not in here (built in tests) still count.
std::map<SDL_JoystickID, SDL_GameController*>& controllers() {
    // The map owns its handles: closeController and stopDevices close each one as its entry goes.
    static std::map<SDL_JoystickID, SDL_GameController*> open;
    return open;
}

// SDL numbers middle 2 and right 3, while InputState has right 1 and middle 2, so subtracting one
// would swap them. A button beyond these five gives -1.
int mouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

// SDL's button state bits in our order (left, right, middle, side, side).
unsigned heldMask(Uint32 sdlState) {
    // The order must match mouseButtonIndex, as bit i stands for the button numbered i there: left
    // and middle held give 1 | 4 = 5.
    const Uint32 bits[] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK, SDL_BUTTON_X1MASK, SDL_BUTTON_X2MASK};
    unsigned mask = 0;
    for (unsigned i = 0; i < 5; ++i)
        if (sdlState & bits[i]) mask |= 1u << i;
    return mask;
}

// A Sint16 runs from -32768 to 32767, so each side has its own divisor and both ends land exactly
// on -1 and 1; -16384 gives -0.5.
float stickValue(Sint16 raw) { return raw < 0 ? static_cast<float>(raw) / 32768.0f : static_cast<float>(raw) / 32767.0f; }

glm::vec2 fingerPosition(const SDL_TouchFingerEvent& f) {
    // SDL reports fingers as fractions of the window, so (0.5, 0.25) in a 1280×720 window becomes
    // (640, 180). The stored size serves when video is not started, the window is not found or its
    // size is not positive.
    glm::vec2 size = InputState::instance().screenSize();
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        if (SDL_Window* window = SDL_GetWindowFromID(f.windowID)) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            if (w > 0 && h > 0) size = glm::vec2(static_cast<float>(w), static_cast<float>(h));
        }
    return glm::vec2(f.x, f.y) * size;
}

void openController(int deviceIndex) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id >= 0 && controllers().count(id)) return; // SDL announces pads present at start-up once more
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::warning(std::string("Input: cannot open the game controller: ") + SDL_GetError());
        return;
    }
    // Keyed by instance id because the later axis, button and removal events carry that id; a
    // device index can shift as pads come and go.
    const SDL_JoystickID opened = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    controllers()[opened] = pad;
    const char* name = SDL_GameControllerName(pad);
    Log::info(std::string("Input: game controller connected: ") + (name ? name : "unnamed"));
}

void closeController(SDL_JoystickID id) {
    auto it = controllers().find(id);
    if (it != controllers().end()) {
        SDL_GameControllerClose(it->second);
        controllers().erase(it);
        Log::info("Input: game controller disconnected");
        Interruptions::raise(Interruption::PadDisconnected);
    }
    // Runs for ids outside the map too, so a pad known only from its events also lets go of what
    // it held; the interruption is raised only for a pad opened here.
    InputState::instance().padRemoved(id);
}

// Phones and tablets have the screen and nothing else; TH_TOUCH_ONLY=1 tries that on a desktop.
bool touchOnlyDevice() {
    // Unset or empty leaves the choice to the platform; "0" turns touch-only off even on a phone,
    // and any other value turns it on.
    const char* forced = std::getenv("TH_TOUCH_ONLY");
    if (forced && *forced) return std::strcmp(forced, "0") != 0;
    const char* platform = SDL_GetPlatform();
    return std::strcmp(platform, "Android") == 0 || std::strcmp(platform, "iOS") == 0;
}

} // namespace

// A new World's frame counter may start over, and a number equal to the last ticked one would pass
// for a frame already taken.
InputSystem::InputSystem(World&) { InputState::instance().forgetLastTick(); }

// A system earlier in step 1 (the UI's focus navigation) may have read, and so taken, this frame's picture.
void InputSystem::beginFrame(float unscaledDt) { InputState::instance().tickIfStale(unscaledDt); }

bool InputSystem::handleSdlEvent(const SDL_Event& e) {
    InputState& s = InputState::instance();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat is reported as used but goes no further, as the key's first press already
        // marked it held.
        if (e.key.repeat) return true;
        s.keyEvent(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
        return true;
    case SDL_MOUSEMOTION:
        // Touches come as touches; SDL's mouse copies of them would press Fire1 and turn the camera.
        if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
        s.mouseMoved(glm::vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                     glm::vec2(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)),
                     heldMask(e.motion.state));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) return false;
        s.mouseButtonEvent(mouseButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                           glm::vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        return true;
    case SDL_CONTROLLERDEVICEADDED:
        // In this event `which` is a device index; in the removal, axis and button events below it
        // is an instance id.
        openController(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        closeController(e.cdevice.which);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        s.padAxis(e.caxis.which, e.caxis.axis, stickValue(e.caxis.value));
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        s.padButton(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false; // the mouse copied as a finger
        {
            // Finger ids are told apart per touch device, so the device id is mixed in above bit
            // 32: device 2, finger 5 gives 0x200000005. The unsigned casts keep the shift well
            // defined for any id.
            const auto key = static_cast<int64_t>((static_cast<uint64_t>(e.tfinger.touchId) << 32) ^
                                                  static_cast<uint64_t>(e.tfinger.fingerId));
            const glm::vec2 at = fingerPosition(e.tfinger);
            if (e.type == SDL_FINGERDOWN)
                s.fingerDown(key, at);
            else if (e.type == SDL_FINGERMOTION)
                s.fingerMoved(key, at);
            else
                s.fingerUp(key, at);
        }
        return true;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            s.releaseAllDevices();
            Interruptions::raise(Interruption::FocusLost);
            return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            Interruptions::raise(Interruption::Minimized);
            return true;
        }
        // SDL can send both events for one resize; the second just stores the same size again.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
            setScreenSize(e.window.data1, e.window.data2);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool InputSystem::startDevices() {
    // A window on a desktop has a keyboard: its hints name keys until a finger or a pad is used.
    const bool touchOnly = touchOnlyDevice();
    InputState::instance().setTouchOnly(touchOnly);
    InputState::instance().setLastDevice(touchOnly ? InputDevice::Touch : InputDevice::Keyboard);
    if (touchOnly) Log::info("Input: a touch-only device; the on-screen controls stay up");
    // Only the subsystem start is skipped when it is already up; the touch-only flag and the
    // starting device have been set again by this point.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::warning(std::string("Input: no game controller support: ") + SDL_GetError());
        return false;
    }
    return true;
}

void InputSystem::stopDevices() {
    // closeController is not used here because it erases from the map being walked, and because a
    // shutdown should raise no PadDisconnected. The handles are closed before the subsystem that
    // serves them is quit.
    for (auto& [id, pad] : controllers()) {
        SDL_GameControllerClose(pad);
        InputState::instance().padRemoved(id);
    }
    controllers().clear();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputSystem::setScreenSize(int width, int height) {
    // A size with a zero or negative side is dropped, keeping the last usable one for
    // fingerPosition to fall back on.
    if (width > 0 && height > 0)
        InputState::instance().setScreenSize(glm::vec2(static_cast<float>(width), static_cast<float>(height)));
}

int InputSystem::openControllerCount() { return static_cast<int>(controllers().size()); }

} // namespace engine
