/*
 * Plays the part of a window loop: hand-built SDL events go through send() into InputSystem, a
 * world frame turns what has gathered into that frame's picture, and Input's static readers are
 * then checked. Scripted and virtual setters enter through Input itself but likewise show up at
 * the next frame. The order is therefore to feed, run frames(), then read. Input's state outlives
 * a World, so the fixture resets it around each of its tests. Many tests are tables whose rows
 * build on the state left by the row before.
 */
#include "engine/input/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Interruptions.h"
#include "engine/input/KeyNames.h"
#include "engine/input/PadButtonNames.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The easing checks rest on this step: at 3 units per second a key axis moves 0.05 in one frame
// and 0.5 in ten.
constexpr float kFrame = 1.0f / 60.0f;

// sym stays SDLK_UNKNOWN in most calls because bindings go by scancode. repeat marks the events a
// system sends while a key is held down.
SDL_Event keyEvent(SDL_Scancode code, bool down, SDL_Keycode sym = SDLK_UNKNOWN, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    return e;
}

// which tells a real mouse (0) from the copies SDL makes of touches, for which tests pass
// SDL_TOUCH_MOUSEID.
SDL_Event mouseButton(Uint8 button, bool down, int x = 100, int y = 100, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// held is a mask such as SDL_BUTTON_LMASK naming the buttons down during the motion, from which a
// lost release can be noticed. Nothing ties dx and dy to x and y, so a caller has to keep them
// consistent.
SDL_Event mouseMotion(int x, int y, int dx, int dy, Uint32 held = 0, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.state = held;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

// value spans -32768 to 32767, and SDL's stick y grows downward, so -32768 on a Y axis is a stick
// pushed fully up.
SDL_Event padAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    return e;
}

SDL_Event padButton(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// A removal carries the joystick instance id, the same number button and axis events use, so
// padRemoved(3) pulls out the pad that padButton(3, ...) pressed.
SDL_Event padRemoved(SDL_JoystickID pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    return e;
}

// x and y are fractions of the window from 0 to 1, not pixels. The touch device id 1 differs from
// SDL_MOUSE_TOUCHID, so these count as real fingers.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event windowEvent(SDL_WindowEventID id, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

// Runs no frame: several events sent before one frames() call fall into the same frame, which the
// tap and summing tests depend on.
void send(const SDL_Event& e) { InputSystem::handleSdlEvent(e); }

class InputTest : public ::testing::Test {
protected:
    // Resetting comes first so that keys, scripts or a chosen device left by an earlier test can't
    // colour this one. Asking the world for InputSystem is what gives it one.
    void SetUp() override {
        Input::reset();
        world.system<InputSystem>();
    }
    // Leaves nothing scripted or held for tests of other suites running in the same process.
    void TearDown() override { Input::reset(); }
    // Steps are of fixed length, so eased values depend on the number of frames and not on the
    // clock.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }

    World world;
};

// The three are independent: a tap between two frames gives held false with both down and up true.
struct Edges {
    bool held, down, up;
};

// Reads all three states of one frame, in the order of the fields in Edges. Call it after
// frames(), since input sent later isn't in the picture yet.
Edges button(const char* name) { return {Input::getButton(name), Input::getButtonDown(name), Input::getButtonUp(name)}; }
Edges key(const char* name) { return {Input::getKey(name), Input::getKeyDown(name), Input::getKeyUp(name)}; }

// A macro, so a failure is reported at the line of the test using it. actual is evaluated once,
// and where is left without parentheses so that it can be a chain such as "step " << i. The
// do-while makes it a single statement.
#define EXPECT_EDGES(actual, h, d, u, where)                                                                  \
    do {                                                                                                       \
        const Edges e_ = (actual);                                                                             \
        EXPECT_EQ(e_.held, h) << where << ": held";                                                            \
        EXPECT_EQ(e_.down, d) << where << ": down";                                                            \
        EXPECT_EQ(e_.up, u) << where << ": up";                                                                \
    } while (0)

// --- scripted input and per-frame edges ------------------------------------------------------------

TEST_F(InputTest, ScriptedButtonEdgesLastOneFrame) {
    enum Act { None, Down, Up, Tap };
    struct Step {
        Act act;
        bool held, down, up;
    };
    // Each row depends on the ones above it, because the button's state carries over. Inserting or
    // moving a row changes what the later ones should expect.
    const std::vector<Step> steps = {
        {None, false, false, false},
        {Down, true, true, false},  // the frame after the press
        {None, true, false, false}, // held: the edge is gone
        {Down, true, false, false}, // pressing a held button again is no edge
        {Up, false, false, true},
        {None, false, false, false},
        {Tap, false, true, true},   // down and up between two frames: both edges, not held
        {None, false, false, false},
        {Up, false, false, false},  // releasing a released button is no edge
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        // Tap passes through both branches, press before release. The other way round would leave
        // the button held at the end of the frame.
        if (s.act == Down || s.act == Tap) {
            ASSERT_TRUE(Input::setScriptedButton("Fire1", true));
        }
        if (s.act == Up || s.act == Tap) {
            ASSERT_TRUE(Input::setScriptedButton("Fire1", false));
        }
        frames();
        EXPECT_EDGES(button("Fire1"), s.held, s.down, s.up, "step " << i);
    }
}

TEST_F(InputTest, ScriptedValuesWinOverDevicesUntilCleared) {
    // D drives Horizontal to +1 and Left Ctrl holds Fire1. Neither key is released in this test,
    // so any later change comes from the script.
    send(keyEvent(SDL_SCANCODE_D, true));
    send(keyEvent(SDL_SCANCODE_LCTRL, true));
    frames();
    ASSERT_TRUE(Input::getButton("Fire1"));
    ASSERT_EQ(Input::getAxisRaw("Horizontal"), 1.0f);

    ASSERT_TRUE(Input::setScriptedAxis("Horizontal", -0.25f));
    // A scripted false is an override and not an absence of input: it forces Fire1 up while Left
    // Ctrl is still down, which shows as an up edge.
    ASSERT_TRUE(Input::setScriptedButton("Fire1", false));
    frames();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -0.25f) << "scripted axes are used as they are, not eased";
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), -0.25f);
    EXPECT_EDGES(button("Fire1"), false, false, true, "scripted up over a held key");

    // Once the overrides are gone the keys count again without new events. Fire1 was up in the
    // last frame, so this appears as a fresh press.
    Input::clearScripted();
    frames();
    EXPECT_EQ(Input::getAxisRaw("Horizontal"), 1.0f) << "the held key is read again";
    EXPECT_EDGES(button("Fire1"), true, true, false, "devices back");
}

// A scripted key sits below the bindings: one call moves the key itself, the button bound to it
// and the axis it drives, as a real key would.
TEST_F(InputTest, ScriptedKeysFeedKeysAxesAndButtons) {
    ASSERT_TRUE(Input::setScriptedKey("space", true));
    ASSERT_TRUE(Input::setScriptedKey("A", true)); // names are case-blind
    frames();
    EXPECT_EDGES(key("space"), true, true, false, "space");
    EXPECT_EDGES(button("Jump"), true, true, false, "Jump from space");
    // Read raw because the eased axis has only reached -0.05 after one frame.
    EXPECT_EQ(Input::getAxisRaw("Horizontal"), -1.0f);
    EXPECT_TRUE(Input::anyKey());
    EXPECT_TRUE(Input::anyKeyDown());

    frames();
    EXPECT_TRUE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown());
    // Dropping the script releases the key, so space gives an ordinary up edge on the next frame.
    Input::clearScripted();
    frames();
    EXPECT_EDGES(key("space"), false, false, true, "cleared");
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, WorksWithoutAnInputSystemTickedOncePerFrame) {
    World bare; // no InputSystem: readers take the frame's picture themselves
    Input::reset();
    // Set after the reset, which would otherwise wipe it before bare gets a frame.
    Input::setScriptedButton("Cancel", true);
    bare.frame(kFrame);
    EXPECT_TRUE(Input::getButtonDown("Cancel"));
    EXPECT_TRUE(Input::getButtonDown("Cancel")) << "a second read in the same frame sees the same edge";
    bare.frame(kFrame);
    EXPECT_FALSE(Input::getButtonDown("Cancel"));
    EXPECT_TRUE(Input::getButton("Cancel"));
    // Makes the fixture's world current again while bare still exists, so the current world isn't
    // one that is destroyed at the end of this scope.
    world.makeCurrent();
}

// --- keyboard ---------------------------------------------------------------------------------------

TEST_F(InputTest, KeyAxisEasesTowardItsTargetAndBack) {
    send(keyEvent(SDL_SCANCODE_D, true));
    frames();
    EXPECT_EQ(Input::getAxisRaw("Horizontal"), 1.0f);
    // One frame at 3 units per second: 3 / 60 = 0.05, while the raw value has already jumped to 1.
    EXPECT_NEAR(Input::getAxis("Horizontal"), 3.0f * kFrame, 1e-5f);
    frames(9);
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.5f, 1e-4f) << "3 units/s: half way after 1/6 s";
    // Thirty frames would add up to 1.5, so an exact 1 shows that easing is cut off at the target
    // and neither overshoots nor merely approaches it.
    frames(20);
    EXPECT_EQ(Input::getAxis("Horizontal"), 1.0f) << "stops at the held value";

    send(keyEvent(SDL_SCANCODE_D, false));
    // Ten frames down from 1 give 0.5. The twenty after that would reach -0.5 if the fall did not
    // stop at exactly 0.
    frames(10);
    EXPECT_EQ(Input::getAxisRaw("Horizontal"), 0.0f);
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.5f, 1e-4f) << "falls back at 3 units/s";
    frames(20);
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);

    // Reversing does not crawl through the old side: it starts from 0.
    send(keyEvent(SDL_SCANCODE_RIGHT, true));
    // Ten frames bring the axis to +0.5. After the switch one frame reads -0.05; easing through
    // the old side would have read 0.45.
    frames(10);
    send(keyEvent(SDL_SCANCODE_RIGHT, false));
    send(keyEvent(SDL_SCANCODE_LEFT, true));
    frames();
    EXPECT_NEAR(Input::getAxis("Horizontal"), -3.0f * kFrame, 1e-5f);

    // Both directions held cancel out.
    send(keyEvent(SDL_SCANCODE_RIGHT, true));
    frames();
    EXPECT_EQ(Input::getAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputTest, KeysAreBoundByScancodeNotByLetter) {
    // A French keyboard's Z sits where W is: it reports scancode W with keycode z.
    send(keyEvent(SDL_SCANCODE_W, true, SDLK_z));
    frames();
    // The axis and getKey both follow the physical position, so the z keycode in the event plays
    // no part in either.
    EXPECT_EQ(Input::getAxisRaw("Vertical"), 1.0f);
    EXPECT_TRUE(Input::getKey("w"));
    EXPECT_FALSE(Input::getKey("z"));
}

TEST_F(InputTest, KeyEdgesLastOneFrameWhetherTappedOrHeldLong) {
    // A tap between two frames: down and up together for one frame, then idle.
    send(keyEvent(SDL_SCANCODE_F, true));
    send(keyEvent(SDL_SCANCODE_F, false));
    frames();
    // The key is already up when the frame is taken, so a reader polling getKey alone would not
    // see this press. The down edge is what preserves it.
    EXPECT_EDGES(key("f"), false, true, true, "tapped");
    frames();
    EXPECT_EDGES(key("f"), false, false, false, "after the tap");

    // Held over many frames, then let go.
    send(keyEvent(SDL_SCANCODE_F, true));
    frames();
    EXPECT_EDGES(key("f"), true, true, false, "pressed");
    for (int i = 0; i < 5; ++i) frames();
    EXPECT_EDGES(key("f"), true, false, false, "held");
    send(keyEvent(SDL_SCANCODE_F, false));
    frames();
    EXPECT_EDGES(key("f"), false, false, true, "released");
    frames();
    EXPECT_EDGES(key("f"), false, false, false, "idle");
    // The tapped and the long-held press have both ended, so neither may leave a key counted as
    // down.
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, KeyRepeatsAndFocusLoss) {
    send(keyEvent(SDL_SCANCODE_SPACE, true));
    frames();
    // Same key, but flagged as a repeat. Taking it for a press would make a held Space jump again
    // and again.
    send(keyEvent(SDL_SCANCODE_SPACE, true, SDLK_SPACE, true));
    frames();
    EXPECT_EDGES(button("Jump"), true, false, false, "a repeat is no new press");

    // The window misses the releases while unfocused: nothing stays stuck, and the game is told.
    std::vector<Interruption> told;
    // The handler holds a reference to the local told and the signal outlives this test, so it has
    // to be unsubscribed before told goes out of scope.
    const auto token = Interruptions::raised().subscribe([&](Interruption why) { told.push_back(why); });
    // A finger is put down as well, to show that losing focus ends touches and not just keys.
    send(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    frames();
    send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    frames();
    EXPECT_EDGES(button("Jump"), false, false, true, "focus lost");
    EXPECT_FALSE(Input::anyKey());
    // The cancelled touch stays listed for this frame so that readers can see the phase. It is
    // asserted first because getTouch(0) below means something only with a touch present.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Canceled);
    // No frame follows these two events, so interruptions must be raised directly from the event
    // handler and not at the next tick.
    send(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    send(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Interruptions::raised().unsubscribe(token);
    EXPECT_EQ(told, (std::vector<Interruption>{Interruption::FocusLost, Interruption::Minimized}))
        << "gaining the focus back is no interruption";
}

// A plain TEST with no world: looking up names needs neither frames nor Input's state.
TEST(InputKeyNames, NamesMapToScancodes) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"space", SDL_SCANCODE_SPACE},     {"escape", SDL_SCANCODE_ESCAPE}, {"w", SDL_SCANCODE_W},
        {"left shift", SDL_SCANCODE_LSHIFT}, {"return", SDL_SCANCODE_RETURN}, {"f11", SDL_SCANCODE_F11},
        {"0", SDL_SCANCODE_0},             {"1", SDL_SCANCODE_1},           {"[0]", SDL_SCANCODE_KP_0},
        {"Left Ctrl", SDL_SCANCODE_LCTRL}, {"up", SDL_SCANCODE_UP},         {"enter", SDL_SCANCODE_KP_ENTER},
    };
    // Checked both ways. The second check compares codes and not strings because the table's
    // spelling may differ in case, as "Left Ctrl" does.
    for (const auto& [name, code] : cases) {
        EXPECT_EQ(scancodeFromKeyName(name), code) << name;
        EXPECT_EQ(scancodeFromKeyName(keyNameOf(code)), code) << name;
    }
    // Names must match in full: "left shift" is known but "leftshift" isn't, and "ctrl" fails for
    // want of a side.
    for (const char* bad : {"", "spacebar", "leftshift", "f13", "ctrl"}) EXPECT_FALSE(scancodeFromKeyName(bad)) << bad;
}

// --- mouse ------------------------------------------------------------------------------------------

TEST_F(InputTest, MouseLooksOnlyWhileAButtonIsHeld) {
    // The position updates without a button held, but the movement isn't turned into look.
    send(mouseMotion(200, 150, 30, -20));
    frames();
    EXPECT_EQ(Input::mousePosition(), glm::vec2(200, 150));
    EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f) << "moving to a menu button turns nothing";

    send(mouseButton(SDL_BUTTON_LEFT, true, 200, 150));
    // Two motions in one frame: (30 + 10) px x 0.1 = 4.0 across. SDL's y grows downward, so -20 px
    // becomes +2.0.
    send(mouseMotion(230, 130, 30, -20, SDL_BUTTON_LMASK));
    send(mouseMotion(240, 130, 10, 0, SDL_BUTTON_LMASK));
    frames();
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 4.0f) << "0.1 per pixel, summed over the frame";
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), 2.0f) << "up is positive";
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse X"), 4.0f);
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(Input::getButtonDown("Fire1"));

    // A frame without motion has to read 0. If the sum were kept, the view would go on turning
    // while the mouse rests.
    frames();
    EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f) << "units per frame: no movement, no look";
    EXPECT_TRUE(Input::getMouseButton(0));
    EXPECT_FALSE(Input::getMouseButtonDown(0));

    send(mouseButton(SDL_BUTTON_RIGHT, true));
    frames();
    EXPECT_TRUE(Input::getButtonDown("Fire2"));
    // Input numbers the buttons 0 for left and 1 for right, unlike SDL's constants, so the handler
    // translates between them.
    EXPECT_TRUE(Input::getMouseButton(1));

    // The left button's up went elsewhere (released over another handler): the next motion, which
    // shows only the right button held, lets it go.
    send(mouseMotion(240, 131, 0, 1, SDL_BUTTON_RMASK));
    frames();
    EXPECT_TRUE(Input::getButtonUp("Fire1"));
    EXPECT_TRUE(Input::getButton("Fire2"));

    // A live look area takes the mouse look over: plain mouse drags no longer turn anything.
    Input::claimMouseLook(true);
    send(mouseMotion(260, 131, 20, 0, SDL_BUTTON_RMASK));
    frames();
    EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f);
    // Giving the claim back restores plain mouse look from here on: the axis reads 2.0 for the new
    // 20 px and not 4.0, so the drag made under the claim was dropped and not saved up.
    Input::claimMouseLook(false);
    send(mouseMotion(280, 131, 20, 0, SDL_BUTTON_RMASK));
    frames();
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 2.0f);
}

TEST_F(InputTest, TouchCopiesOfTheMouseAreIgnored) {
    // SDL can report a finger a second time as a mouse. Counting that copy would make a tap on the
    // screen fire and a swipe turn the view.
    send(mouseButton(SDL_BUTTON_LEFT, true, 10, 10, SDL_TOUCH_MOUSEID));
    send(mouseMotion(50, 10, 40, 0, SDL_BUTTON_LMASK, SDL_TOUCH_MOUSEID));
    frames();
    EXPECT_FALSE(Input::getButton("Fire1"));
    EXPECT_FALSE(Input::getMouseButton(0));
    EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f);
}

// --- gamepad ----------------------------------------------------------------------------------------

TEST_F(InputTest, GamepadSticksAndButtonsReachTheirNames) {
    // No device-added event comes first: state is kept by the id in the event itself, so a pad
    // counts from its first input.
    send(padAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 32767));
    send(padAxis(3, SDL_CONTROLLER_AXIS_RIGHTY, -32768));
    send(padButton(3, SDL_CONTROLLER_BUTTON_A, true));
    send(padButton(3, SDL_CONTROLLER_BUTTON_X, true));
    frames();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 1.0f) << "analogue: not eased";
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), 1.0f) << "stick up looks up";
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
    // X is bound to Fire3 and A to both Fire1 and Jump, so one press may raise several named
    // buttons.
    for (const char* name : {"Fire1", "Jump", "Fire3"}) EXPECT_TRUE(Input::getButtonDown(name)) << name;
    EXPECT_FALSE(Input::getButton("Cancel"));
    EXPECT_TRUE(Input::anyKey());

    // LEFTX is still at its end, so the stick now points along the diagonal. The round limit
    // leaves about 0.707 on each axis, which is why the check is for more than 0.7 and not for 1.
    send(padAxis(3, SDL_CONTROLLER_AXIS_LEFTY, -32768));
    send(padButton(3, SDL_CONTROLLER_BUTTON_START, true));
    frames();
    EXPECT_GT(Input::getAxis("Vertical"), 0.7f) << "stick up is Vertical +";
    EXPECT_TRUE(Input::getButtonDown("Cancel"));

    // Pulled out while held: everything it held lets go.
    send(padRemoved(3));
    // The single removal event stands in for the releases that a pulled-out pad can no longer
    // send, for buttons and sticks alike.
    frames();
    EXPECT_TRUE(Input::getButtonUp("Jump"));
    EXPECT_TRUE(Input::getButtonUp("Cancel"));
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, PadButtonsByNameJoinEveryPadAndTheScriptedOne) {
    EXPECT_EQ(padButtonFromName("A"), SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(padButtonFromName("dpad left"), SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(padButtonFromName("right shoulder"), SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    // Pad names are matched with their spaces, and "A" above shows that case doesn't matter.
    EXPECT_FALSE(padButtonFromName("dpadleft"));

    // Two pads hold one button: it goes up only once both let go.
    send(padButton(1, SDL_CONTROLLER_BUTTON_DPAD_UP, true));
    frames();
    EXPECT_TRUE(Input::getPadButtonDown("dpad up"));
    send(padButton(2, SDL_CONTROLLER_BUTTON_DPAD_UP, true));
    // Pad 2 presses before pad 1 lets go, so the joined button stays held throughout and has no
    // new edge.
    send(padButton(1, SDL_CONTROLLER_BUTTON_DPAD_UP, false));
    frames();
    EXPECT_TRUE(Input::getPadButton("dpad up"));
    EXPECT_FALSE(Input::getPadButtonDown("dpad up")) << "a second pad is no second press";
    send(padButton(2, SDL_CONTROLLER_BUTTON_DPAD_UP, false));
    frames();
    EXPECT_FALSE(Input::getPadButton("dpad up"));

    // The stick that leans furthest wins, up is +y as for "Vertical".
    send(padAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 12000));
    // Pad 1 leans about 0.37 to the right and pad 2 fully up. The whole vector of pad 2 is taken:
    // picking the larger x and y separately would let pad 1's x leak in.
    send(padAxis(2, SDL_CONTROLLER_AXIS_LEFTY, -32768));
    frames();
    EXPECT_NEAR(Input::getPadStick("left").y, 1.0f, 1e-3f);
    EXPECT_NEAR(Input::getPadStick("left").x, 0.0f, 1e-3f);
    EXPECT_EQ(Input::getPadStick("right"), glm::vec2(0.0f));

    // A scripted pad acts as one plugged in, bound buttons and all, until the script is cleared.
    EXPECT_TRUE(Input::setScriptedPadButton("b", true));
    frames();
    EXPECT_TRUE(Input::getPadButtonDown("b"));
    // B is bound to Cancel, so the scripted pad feeds the named buttons in the same way as a real
    // one.
    EXPECT_TRUE(Input::getButtonDown("Cancel"));
    Input::clearScripted();
    frames();
    EXPECT_FALSE(Input::getButton("Cancel"));
    // An unrecognised name is refused by the setter and reads as not held, and neither call
    // throws.
    EXPECT_FALSE(Input::setScriptedPadButton("turbo", true));
    EXPECT_FALSE(Input::getPadButton("turbo"));
}

// The dead zone works on the length of the stick vector and keeps its direction: output length is
// (length - 0.2) / 0.8, limited to 1. Starting again from 0 at the edge avoids a jump to 0.2 as
// the stick leaves the zone.
TEST_F(InputTest, GamepadDeadZoneIsRoundAndRescaled) {
    struct Case {
        float x, y, wantX, wantY;
    };
    // For (0.14, -0.14) the length is about 0.198, just below 0.2. For (1, 1) it is 1.414, limited
    // to 1, which puts 0.7071 on each axis.
    const std::vector<Case> cases = {
        {0.15f, 0.0f, 0.0f, 0.0f},
        {0.2f, 0.0f, 0.0f, 0.0f},
        {0.14f, -0.14f, 0.0f, 0.0f}, // under the dead zone on the diagonal too
        {0.6f, 0.0f, 0.5f, 0.0f},    // (0.6 - 0.2) / 0.8
        {-1.0f, 0.0f, -1.0f, 0.0f},
        {0.0f, -0.6f, 0.0f, 0.5f},   // stick y is down-positive; Vertical is up-positive
        {1.0f, 1.0f, 0.7071f, -0.7071f}, // a full diagonal stays inside the unit circle
    };
    for (const Case& c : cases) {
        // Both axes are sent for each case because the pad keeps its last values; otherwise an x
        // from the row before would change the length. Cutting to an integer loses far less than
        // the 1e-3 tolerance.
        send(padAxis(0, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(c.x * 32767)));
        send(padAxis(0, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(c.y * 32767)));
        frames();
        EXPECT_NEAR(Input::getAxis("Horizontal"), c.wantX, 1e-3f) << c.x << ", " << c.y;
        EXPECT_NEAR(Input::getAxis("Vertical"), c.wantY, 1e-3f) << c.x << ", " << c.y;
    }
}

// --- combining sources ------------------------------------------------------------------------------

TEST_F(InputTest, VirtualAxesCombineWithDevicesLargestWins) {
    // A virtual axis keeps its value over the frames until set again, unlike the deltas in the
    // next test.
    ASSERT_TRUE(Input::setVirtualAxis("Horizontal", 0.3f));
    frames();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.3f);

    send(keyEvent(SDL_SCANCODE_A, true));
    frames();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.3f) << "the eased key (-0.05) is smaller than the stick";
    // The raw reading compares sizes before easing, so the key's full -1 beats 0.3 while the eased
    // reading still favours the stick.
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), -1.0f);
    // With the frame before, that is thirty: the key needs about six to pass 0.3 in size and
    // twenty to reach -1.
    frames(29);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -1.0f);
    send(keyEvent(SDL_SCANCODE_A, false));

    // 16384 / 32767 is about 0.5, and (0.5 - 0.2) / 0.8 = 0.375.
    send(padAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 16384)); // about 0.375 after the dead zone
    Input::setVirtualAxis("Horizontal", -0.8f);
    // Long enough for the released A key to ease back to 0, which takes twenty frames. What
    // remains is the virtual -0.8 against the pad's 0.375.
    frames(30);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -0.8f);
    // Setting 0 is how a virtual stick lets go. The smaller pad value then wins without any new
    // pad event.
    Input::setVirtualAxis("Horizontal", 0.0f);
    frames();
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.375f, 1e-3f);
}

TEST_F(InputTest, VirtualButtonsAndDeltas) {
    // Edges come from the joined state of all sources: the press gives one down edge though two
    // sources hold it, and the up edge waits for the last of them.
    ASSERT_TRUE(Input::setVirtualButton("Fire1", true));
    send(keyEvent(SDL_SCANCODE_LCTRL, true));
    frames();
    EXPECT_EDGES(button("Fire1"), true, true, false, "both held");
    Input::setVirtualButton("Fire1", false);
    frames();
    EXPECT_EDGES(button("Fire1"), true, false, false, "the key still holds it");
    send(keyEvent(SDL_SCANCODE_LCTRL, false));
    frames();
    EXPECT_EDGES(button("Fire1"), false, false, true, "both released");

    // Deltas suit movement such as dragging: they add up within a frame and are used up by it, so
    // nobody has to set them back to 0.
    ASSERT_TRUE(Input::addVirtualAxisDelta("Mouse X", 0.5f));
    Input::addVirtualAxisDelta("Mouse X", 0.25f);
    frames();
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 0.75f) << "deltas of one frame add up";
    frames();
    EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f) << "and last that frame only";
}

// --- touches ----------------------------------------------------------------------------------------

TEST_F(InputTest, FingersBecomeTouchesInWindowPixels) {
    // Gives the finger fractions a size to scale by: (0.5, 0.5) becomes (500, 250).
    InputSystem::setScreenSize(1000, 500);
    send(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    frames();
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::getTouch(0);
    // Readers get small reusable ids starting at 0, not SDL's own finger number 77.
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.position, glm::vec2(500, 250));
    EXPECT_EQ(t.phase, TouchPhase::Began);

    send(finger(SDL_FINGERDOWN, 78, 0.1f, 0.1f));
    // A step of 0.1 across a width of 1000 gives the delta of 100 pixels checked below.
    send(finger(SDL_FINGERMOTION, 77, 0.6f, 0.5f));
    frames();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::getTouch(0).deltaPosition, glm::vec2(100, 0));
    EXPECT_EQ(Input::getTouch(1).fingerId, 1);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Began);

    // A lifted finger is still listed for one frame as Ended, so the count stays at 2 here and
    // drops in the next frame.
    send(finger(SDL_FINGERUP, 77, 0.6f, 0.5f));
    frames();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Stationary);

    // The lifted finger is gone; a new one takes the free id 0, the other keeps 1.
    send(finger(SDL_FINGERDOWN, 90, 0.9f, 0.9f));
    frames();
    ASSERT_EQ(Input::touchCount(), 2);
    // Touches are listed from oldest to newest, so index and fingerId part ways here: index 0
    // holds id 1. Follow a finger by its id and not by its index.
    EXPECT_EQ(Input::getTouch(0).fingerId, 1);
    EXPECT_EQ(Input::getTouch(1).fingerId, 0);

    // A tap between two frames is seen beginning, then ending.
    send(finger(SDL_FINGERDOWN, 91, 0.2f, 0.2f));
    // A touch has one phase per frame, so the lift has to wait a frame. Applying it at once would
    // hide the beginning from readers.
    send(finger(SDL_FINGERUP, 91, 0.2f, 0.2f));
    frames();
    ASSERT_EQ(Input::touchCount(), 3);
    EXPECT_EQ(Input::getTouch(2).phase, TouchPhase::Began);
    frames();
    ASSERT_EQ(Input::touchCount(), 3);
    EXPECT_EQ(Input::getTouch(2).phase, TouchPhase::Ended);
    frames();
    // Fingers 78 and 90 are still down; the tap has left the list after its one Ended frame.
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_FALSE(Input::anyKey()) << "fingers are not keys";
}

// --- the device in use ------------------------------------------------------------------------------

TEST_F(InputTest, LastDeviceIsTheOneOfTheLastPressOrTouch) {
    using D = InputDevice;
    using Step = std::function<void()>;
    // Wraps an event as a callable so that rows can mix SDL events with direct Input calls. The
    // event is captured by value because the step runs long after the argument is gone.
    auto sdl = [](SDL_Event e) -> Step { return [e] { send(e); }; };
    // The reverse of the touch copies above: SDL can report a mouse as a finger too, marked by
    // this touch device id. Without the check a click would count as touch.
    SDL_Event mouseFinger = finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f);
    mouseFinger.tfinger.touchId = SDL_MOUSE_TOUCHID;
    // frames is nested because timing matters: steps in one inner list share a frame, while
    // separate lists run in successive frames. changes counts how often deviceChanged is raised.
    struct Case {
        const char* what;
        D start;
        bool touchOnly;
        std::vector<std::vector<Step>> frames; // the steps of each frame, run before it
        D expected;
        int changes;
    };
    // Mouse travel adds up across frames: 3 + 4 = 7 px stays below 8, while 5 + 5 = 10 passes.
    // When a pad in use is unplugged, the count of 2 is one change to it and one away; a pad not
    // in use adds nothing when it goes.
    const std::vector<Case> cases = {
        {"a key press", D::Touch, false, {{sdl(keyEvent(SDL_SCANCODE_W, true))}}, D::Keyboard, 1},
        {"a key release alone", D::Touch, false, {{sdl(keyEvent(SDL_SCANCODE_W, false))}}, D::Touch, 0},
        {"a click", D::Keyboard, false, {{sdl(mouseButton(SDL_BUTTON_LEFT, true))}}, D::Mouse, 1},
        {"mouse jitter under 8 px", D::Keyboard, false,
         {{sdl(mouseMotion(103, 100, 3, 0))}, {sdl(mouseMotion(107, 100, 4, 0))}}, D::Keyboard, 0},
        {"a real mouse move, over frames", D::Gamepad, false,
         {{sdl(mouseMotion(105, 100, 5, 0))}, {sdl(mouseMotion(110, 100, 5, 0))}}, D::Mouse, 1},
        {"the touch screen's copies as a mouse", D::Keyboard, false,
         {{sdl(mouseButton(SDL_BUTTON_LEFT, true, 10, 10, SDL_TOUCH_MOUSEID)),
           sdl(mouseMotion(50, 10, 40, 0, SDL_BUTTON_LMASK, SDL_TOUCH_MOUSEID))}},
         D::Keyboard, 0},
        {"a pad button", D::Keyboard, false, {{sdl(padButton(3, SDL_CONTROLLER_BUTTON_A, true))}}, D::Gamepad, 1},
        {"a drifting stick", D::Keyboard, false, {{sdl(padAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 9000))}}, D::Keyboard, 0},
        {"a pushed stick", D::Keyboard, false, {{sdl(padAxis(3, SDL_CONTROLLER_AXIS_RIGHTY, -20000))}}, D::Gamepad, 1},
        {"a finger", D::Gamepad, false, {{sdl(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f))}}, D::Touch, 1},
        {"the mouse's copy as a finger", D::Keyboard, false, {{sdl(mouseFinger)}}, D::Keyboard, 0},
        {"the last of a frame wins", D::Gamepad, false,
         {{sdl(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)), sdl(keyEvent(SDL_SCANCODE_W, true))}}, D::Keyboard, 1},
        {"the pad in use unplugged", D::Keyboard, false,
         {{sdl(padButton(3, SDL_CONTROLLER_BUTTON_A, true))}, {sdl(padRemoved(3))}}, D::Keyboard, 2},
        {"a pad not in use unplugged", D::Keyboard, false,
         {{sdl(padButton(3, SDL_CONTROLLER_BUTTON_A, true))}, {sdl(keyEvent(SDL_SCANCODE_W, true))}, {sdl(padRemoved(3))}},
         D::Keyboard, 2},
        {"the pad in use unplugged, touch only", D::Keyboard, true,
         {{sdl(padButton(3, SDL_CONTROLLER_BUTTON_A, true))}, {sdl(padRemoved(3))}}, D::Touch, 2},
        {"scripted input stands for no device", D::Touch, false,
         {{[] { Input::setScriptedKey("w", true); }, [] { Input::setScriptedAxis("Mouse X", 1.0f); },
           [] { Input::setScriptedButton("Jump", true); }}},
         D::Touch, 0},
    };
    for (const Case& c : cases) {
        // Held keys, pads and fingers from the row before would otherwise still be down and could
        // turn a press into a non-event.
        Input::reset();
        Input::setTouchOnly(c.touchOnly);
        // The starting device is set and a frame run before subscribing, so that getting there
        // isn't counted among the row's changes.
        Input::setLastDevice(c.start);
        frames();
        int changes = 0;
        // The handler refers to locals of this loop pass, so it must be unsubscribed before the
        // pass ends. The new device has to be in place before the signal is raised.
        const auto token = Input::deviceChanged().subscribe([&](InputDevice d) {
            ++changes;
            EXPECT_EQ(d, Input::lastDevice()) << c.what << ": raised with the new device";
        });
        for (const auto& steps : c.frames) {
            for (const Step& step : steps) step();
            // The device is settled once per frame: a finger and then a key in the same frame give
            // a single change, straight to Keyboard.
            frames();
        }
        Input::deviceChanged().unsubscribe(token);
        EXPECT_EQ(inputDeviceName(Input::lastDevice()), inputDeviceName(c.expected)) << c.what;
        EXPECT_EQ(changes, c.changes) << c.what;
    }
}

TEST_F(InputTest, TouchControlsShowForTouchOrATouchOnlyDevice) {
    int changes = 0;
    const auto token = Input::deviceChanged().subscribe([&](InputDevice) { ++changes; });
    EXPECT_EQ(Input::lastDevice(), InputDevice::Touch) << "a run without a window starts as touch";
    EXPECT_TRUE(Input::showsTouchControls());
    // No frame is run in this test, so the setters raise the signal themselves.
    Input::setLastDevice(InputDevice::Gamepad);
    EXPECT_EQ(changes, 1) << "a script's device counts at once";
    EXPECT_FALSE(Input::showsTouchControls());
    // The device stays Gamepad, yet listeners must hear of it, because whether touch controls show
    // depends on this flag too.
    Input::setTouchOnly(true);
    EXPECT_TRUE(Input::showsTouchControls());
    EXPECT_EQ(changes, 2) << "switching touch-only is a change too";
    Input::setLastDevice(InputDevice::Gamepad);
    EXPECT_EQ(changes, 2) << "the same device again is none";
    // Undoes the touch-only flag and the device together in one raise. Subscriptions survive a
    // reset, so a listener still has to remove itself.
    Input::reset();
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(Input::touchOnly());
    Input::deviceChanged().unsubscribe(token);

    for (InputDevice d : {InputDevice::Keyboard, InputDevice::Mouse, InputDevice::Gamepad, InputDevice::Touch})
        EXPECT_EQ(inputDeviceFromName(inputDeviceName(d)), d);
    // Names convert back and forth for the four devices, and any other word yields no device
    // instead of a default.
    EXPECT_FALSE(inputDeviceFromName("pen"));
}

// --- bad names --------------------------------------------------------------------------------------

TEST_F(InputTest, UnknownNamesLogOnceAndReadNothing) {
    // The log is shared by the process, so lines from earlier tests would spoil the count below.
    Log::clearHistory();
    frames();
    EXPECT_EQ(Input::getAxis("Sideways"), 0.0f);
    EXPECT_EQ(Input::getAxis("Sideways"), 0.0f);
    EXPECT_FALSE(Input::getButton("Fire9"));
    EXPECT_FALSE(Input::getKey("hyper"));
    // Numbers outside the range are answered like names that don't exist: a button reads as up,
    // and a touch index past the end gives a Canceled touch.
    EXPECT_FALSE(Input::getMouseButton(7));
    EXPECT_EQ(Input::getTouch(2).phase, TouchPhase::Canceled);
    EXPECT_FALSE(Input::setScriptedAxis("Sideways", 1.0f));
    // NaN has to be stopped at the setter: it compares false with everything, so it would upset
    // the largest-wins choice and spread through whatever reads the axis.
    EXPECT_FALSE(Input::setScriptedAxis("Horizontal", std::nanf("")));
    EXPECT_FALSE(Input::setScriptedButton("Fire9", true));
    EXPECT_FALSE(Input::setScriptedKey("hyper", true));
    EXPECT_FALSE(Input::setVirtualAxis("Sideways", 1.0f));

    int sideways = 0;
    // Adds 1 for each line that contains the text. The name was read twice and also offered to two
    // setters, and still one line is expected.
    for (const auto& line : Log::history()) sideways += line.find("no axis named \"Sideways\"") != std::string::npos;
    EXPECT_EQ(sideways, 1) << "one line per unknown name, however often it is read";
    EXPECT_TRUE(Log::historyContains("no button named \"Fire9\""));
    EXPECT_TRUE(Log::historyContains("no key named \"hyper\""));
    EXPECT_TRUE(Log::historyContains("not a number"));
    frames();
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f) << "a rejected value changes nothing";
}

} // namespace
