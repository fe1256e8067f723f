/*
 * Puts a joystick, a button and a look area on a canvas and works them with pointer calls, then
 * checks what reaches Input's named axes and buttons. The path runs from UiSystem's pointer
 * handling to the control under the pointer, into Input's virtual values, and out through the
 * readers after a world frame. Input is shared by the process, so tests reset it. Later tests
 * cover controls and prompts that follow Input::deviceChanged, and loading the same controls from
 * scene JSON.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/RegisterInput.h"
#include "engine/packages/DevicePrompt.h"
#include "engine/packages/OnScreenControls.h"
#include "engine/packages/TouchButton.h"
#include "engine/packages/TouchDragArea.h"
#include "engine/packages/TouchJoystick.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/scene/SceneFile.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

using namespace engine;

namespace {

// Key axes ease by 0.05 per frame at this step, so the loops of 30 frames below outlast a full
// swing of 20.
constexpr float kFrame = 1.0f / 60.0f;

// A 1280×720 window over a 1920×1080 canvas: 2/3 pixel per canvas unit. Bottom left, a stick with a
// knob (range 100 units = 66.7 px); bottom right, a Fire1 button; above them, the look area.
class TouchControlsTest : public ::testing::Test {
protected:
    // Centre points and sizes are in canvas units, so the stick covers 150 to 450 on both axes and
    // the button 1600 to 1800 by 100 to 300. The look area spans the full width from 550 to 1050
    // and overlaps neither, so each press has one possible target.
    void SetUp() override {
        Input::reset();
        world.system<InputSystem>();
        ui.setScreenSize(1280, 720);
        GameObject* canvas = world.createObject("Canvas");
        canvas->addComponent<Canvas>();
        canvas->addComponent<CanvasScaler>();

        stickObject = panel("Stick", canvas, {300, 300}, {300, 300});
        stick = stickObject->addComponent<TouchJoystick>();
        // Anchored to the middle of the stick, so the knob's anchoredPosition is its offset from
        // the centre and (0, 0) means at rest.
        GameObject* knob = panel("Knob", stickObject, {0, 0}, {100, 100}, glm::vec2(0.5f));
        stick->knob = knob->getComponent<RectTransform>();

        buttonObject = panel("FireButton", canvas, {1700, 200}, {200, 200});
        button = buttonObject->addComponent<TouchButton>();

        lookObject = panel("LookArea", canvas, {960, 800}, {1920, 500});
        look = lookObject->addComponent<TouchDragArea>();
    }
    void TearDown() override { Input::reset(); }

    // Both anchors are set to one point, which makes sizeDelta the panel's full size. With
    // separate anchors it would be added to the parent's stretch. parent must not be null.
    GameObject* panel(const char* name, GameObject* parent, glm::vec2 at, glm::vec2 size,
                      glm::vec2 anchor = glm::vec2(0.0f)) {
        GameObject* o = world.createObject(name, &parent->transform());
        auto* r = o->addComponent<RectTransform>();
        r->anchorMin = r->anchorMax = anchor;
        r->anchoredPosition = at;
        r->sizeDelta = size;
        o->addComponent<Image>();
        return o;
    }
    // Window pixels of a canvas point (y up) on the 2/3 scale.
    static glm::vec2 px(float x, float y) { return {x * 2.0f / 3.0f, 720.0f - y * 2.0f / 3.0f}; }
    void frame() { world.frame(kFrame); }

    // Has to be declared before ui, whose initializer calls into it; members are initialised in
    // the order of declaration.
    World world;
    UiSystem& ui = world.system<UiSystem>();
    // Non-owning: these objects and components belong to world and are filled in by SetUp.
    GameObject* stickObject = nullptr;
    GameObject* buttonObject = nullptr;
    GameObject* lookObject = nullptr;
    TouchJoystick* stick = nullptr;
    TouchButton* button = nullptr;
    TouchDragArea* look = nullptr;
};

TEST_F(TouchControlsTest, StickDragFeedsAxesAndReleaseReturnsToZero) {
    const glm::vec2 centre = px(300, 300);
    // Asserted because the moves that follow mean nothing unless the press landed on the stick.
    ASSERT_TRUE(ui.pointerDown(0, centre));
    ASSERT_TRUE(stick->isDragging());
    frame();
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);

    struct Case {
        glm::vec2 offsetUnits; // from the centre, canvas units, y up
        float h, v;
    };
    // The offset is divided by the range of 100 after its length is limited: (300, 300) is about
    // 424 long, is cut to 100, and so gives 70.71 / 100 on each axis.
    const Case cases[] = {
        {{50, 0}, 0.5f, 0.0f},
        {{0, -25}, 0.0f, -0.25f},
        {{-400, 0}, -1.0f, 0.0f},        // past the range: held at the rim
        {{300, 300}, 0.7071f, 0.7071f},  // the rim is round
    };
    for (const Case& c : cases) {
        ui.pointerMove(0, px(300 + c.offsetUnits.x, 300 + c.offsetUnits.y));
        // One frame is enough: a stick value is used as it is, without the easing that keys get.
        frame();
        EXPECT_NEAR(Input::getAxis("Horizontal"), c.h, 1e-3f) << c.offsetUnits.x << ", " << c.offsetUnits.y;
        EXPECT_NEAR(Input::getAxis("Vertical"), c.v, 1e-3f) << c.offsetUnits.x << ", " << c.offsetUnits.y;
    }
    const glm::vec2 knobAt = stick->knob->anchoredPosition;
    EXPECT_NEAR(knobAt.x, 70.71f, 0.05f) << "the knob follows the finger up to the range";
    EXPECT_NEAR(knobAt.y, 70.71f, 0.05f);

    // Lifted outside the stick: still its finger, still released.
    ui.pointerUp(0, px(900, 900));
    // The pointer belongs to the stick from press to lift, wherever it goes. Without that, lifting
    // it outside would leave the axes stuck.
    frame();
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
    EXPECT_EQ(stick->knob->anchoredPosition, glm::vec2(0.0f));
    EXPECT_FALSE(stick->isDragging());

    // The mouse drives it the same way.
    ui.pointerDown(-1, centre);
    // Pointer -1 is the mouse. 50 units up over a range of 100 gives 0.5.
    ui.pointerMove(-1, px(300, 350));
    frame();
    EXPECT_NEAR(Input::getAxis("Vertical"), 0.5f, 1e-3f);
    ui.pointerUp(-1, px(300, 350));
    frame();
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
}

TEST_F(TouchControlsTest, StickIgnoresOtherFingersAndLetsGoWhenHidden) {
    // Finger 0 takes the stick and leans it 50 units right, the 0.5 expected twice below. Neither
    // the drag nor the lift of finger 1 may disturb it.
    ui.pointerDown(0, px(300, 300));
    ui.pointerMove(0, px(350, 300));
    ui.pointerDown(1, px(250, 300)); // a second finger on the stick does not take it over
    ui.pointerMove(1, px(200, 300));
    frame();
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.5f, 1e-3f);
    ui.pointerUp(1, px(200, 300));
    frame();
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.5f, 1e-3f);

    // The level ends while the finger is down: the stick is hidden and its up never arrives.
    stickObject->setActive(false);
    // Being hidden must zero the axes by itself, since a hidden control gets no further pointer
    // calls and the player would keep walking.
    frame();
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    // The late lift of a finger the stick has already let go must do nothing, and showing the
    // stick again must not bring the old drag back.
    ui.pointerUp(0, px(350, 300));
    stickObject->setActive(true);
    frame();
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(stick->isDragging());
}

TEST_F(TouchControlsTest, ButtonHoldsItsNamedButton) {
    ui.pointerDown(0, px(1700, 200));
    frame();
    EXPECT_TRUE(Input::getButtonDown("Fire1"));
    // The second finger lands before the first lifts. The button has to keep track of its
    // pointers; a plain flag would be cleared by the first lift.
    ui.pointerDown(1, px(1650, 200));
    ui.pointerUp(0, px(1700, 200));
    frame();
    EXPECT_TRUE(Input::getButton("Fire1")) << "held while any finger is on it";
    ui.pointerUp(1, px(1650, 200));
    frame();
    EXPECT_TRUE(Input::getButtonUp("Fire1"));

    // Changed while no finger is down, so Fire1 has already been let go and the next press goes to
    // Jump alone.
    button->buttonName = "Jump";
    ui.pointerDown(-1, px(1700, 200));
    frame();
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    EXPECT_FALSE(Input::getButton("Fire1"));
    buttonObject->setActive(false);
    frame();
    EXPECT_TRUE(Input::getButtonUp("Jump")) << "hidden while held: let go";
}

TEST_F(TouchControlsTest, LookAreaFeedsLookAxesOnlyWhileDraggedOnIt) {
    // A drag that starts on the stick turns nothing.
    ui.pointerDown(0, px(300, 300));
    // The stick took this pointer at the press, so its movement doesn't also reach the look area.
    ui.pointerMove(0, px(330, 300));
    frame();
    EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f);
    ui.pointerUp(0, px(330, 300));

    // These points are window pixels with y down. The look area covers y from 20 to about 353
    // there, so 200 is inside. The press by itself gives no look.
    ui.pointerDown(1, {600, 200});
    frame();
    EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f);
    // 30 + 10 = 40 px x 0.1 = 4.0 across, and 200 to 190 is 10 px up, so +1.0. The measure is
    // window pixels; canvas units would have made it 6.0.
    ui.pointerMove(1, {630, 190});
    ui.pointerMove(1, {640, 190});
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 4.0f) << "0.1 per pixel, the frame's moves summed";
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), 1.0f) << "up is positive";
    frame();
    EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f) << "a finger held still does not turn";
    ui.pointerUp(1, {640, 190});
    // A move after the lift belongs to no drag, so these 60 px turn nothing.
    ui.pointerMove(1, {700, 190});
    frame();
    EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f);
}

TEST_F(TouchControlsTest, WithALookAreaTheMouseLooksOnlyThroughIt) {
    // Both handlers see every SDL event, as the window loop feeds them.
    auto send = [&](const SDL_Event& e) {
        ui.handleSdlEvent(e);
        InputSystem::handleSdlEvent(e);
    };
    // Only the fields of the chosen event type are filled in, because SDL_Event is a union and
    // motion and button share its memory. which isn't set, so the events pass for a real mouse.
    auto mouse = [](Uint32 type, int x, int y, int dx, int dy, Uint32 held) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.xrel = dx;
            e.motion.yrel = dy;
            e.motion.state = held;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    };
    // px(300, 300) is (200, 520) in the window, the centre of the stick.
    const glm::vec2 onStick = px(300, 300);
    const int sx = static_cast<int>(onStick.x), sy = static_cast<int>(onStick.y);
    send(mouse(SDL_MOUSEBUTTONDOWN, sx, sy, 0, 0, 0));
    send(mouse(SDL_MOUSEMOTION, sx + 20, sy, 20, 0, SDL_BUTTON_LMASK));
    frame();
    EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f) << "working the stick with the mouse does not look";
    // 20 px are 30 canvas units, so the stick reads about 0.3.
    EXPECT_GT(Input::getAxis("Horizontal"), 0.2f);
    send(mouse(SDL_MOUSEBUTTONUP, sx + 20, sy, 0, 0, 0));

    send(mouse(SDL_MOUSEBUTTONDOWN, 600, 200, 0, 0, 0));
    send(mouse(SDL_MOUSEMOTION, 620, 200, 20, 0, SDL_BUTTON_LMASK));
    frame();
    // 20 px x 0.1, counted once although both handlers saw the motion: while the area is live,
    // InputSystem leaves mouse look to it.
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 2.0f);
    send(mouse(SDL_MOUSEBUTTONUP, 620, 200, 0, 0, 0));

    // Without a live area (menus) a held mouse looks anywhere.
    lookObject->setActive(false);
    // The same drag on the stick as before now does turn the view, because hiding the area gave up
    // its claim on mouse look.
    send(mouse(SDL_MOUSEBUTTONDOWN, sx, sy, 0, 0, 0));
    send(mouse(SDL_MOUSEMOTION, sx + 20, sy, 20, 0, SDL_BUTTON_LMASK));
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 2.0f);
}

TEST_F(TouchControlsTest, KnobFollowsTheAxesUntilAFingerTakesIt) {
    Input::setScriptedKey("d", true);
    frame();
    EXPECT_GT(stick->knob->anchoredPosition.x, 0.0f) << "the key's eased axis moves the knob at once";
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_NEAR(stick->knob->anchoredPosition.x, 100.0f, 1e-3f) << "held: the rim";
    // Each axis reaches 1, a vector 1.414 long. The knob is held to length 1, so it sits 70.71
    // units out on both axes.
    Input::setScriptedKey("w", true);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_NEAR(stick->knob->anchoredPosition.x, 70.71f, 0.05f) << "two keys: on the round rim, not past it";
    EXPECT_NEAR(stick->knob->anchoredPosition.y, 70.71f, 0.05f);
    EXPECT_EQ(stick->value(), glm::vec2(0.0f)) << "the stick's own value is the finger's only";

    // 20 px left is 30 canvas units. With a finger on the stick the two scripted keys, though
    // still held, no longer place the knob.
    ui.pointerDown(0, px(300, 300) + glm::vec2(-20.0f, 0.0f));
    frame();
    EXPECT_NEAR(stick->knob->anchoredPosition.x, -30.0f, 0.05f) << "a finger on the stick moves the knob";
    EXPECT_NEAR(stick->knob->anchoredPosition.y, 0.0f, 0.05f);
    ui.pointerUp(0, px(300, 300));
    // The keys must be let go as well: with the finger gone the knob follows the axes again and
    // would return to the rim.
    Input::clearScripted();
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(stick->knob->anchoredPosition, glm::vec2(0.0f)) << "home again once the keys are let go";

    // Turning this off cuts the link from the axes to the knob, so a full scripted axis leaves it
    // at home.
    stick->followAxes = false;
    Input::setScriptedAxis("Horizontal", 1.0f);
    frame();
    EXPECT_EQ(stick->knob->anchoredPosition, glm::vec2(0.0f));
}

TEST_F(TouchControlsTest, OnScreenControlsAndPromptsFollowTheDevice) {
    GameObject* canvas = world.find("Canvas");
    // The stick is moved under a holder so that its visibility shows whether hiding the holder
    // reaches the children.
    GameObject* holder = panel("Holder", canvas, {0, 0}, {100, 100});
    stickObject->transform().setParent(&holder->transform());
    GameObject* pan = panel("Pan", canvas, {1700, 200}, {400, 400});
    GameObject* hint = panel("Hint", canvas, {960, 540}, {800, 60});
    Text* text = hint->addComponent<Text>();
    // The prompt's touch entry is left empty on purpose of the table below: for touch the label
    // goes back to these words of its own.
    text->text = "Tap here";
    auto* prompt = hint->addComponent<DevicePrompt>();
    prompt->mouse = "Click here";
    prompt->gamepad = "Press A";
    GameObject* controls = world.createObject("Controls", &canvas->transform());
    auto* onScreen = controls->addComponent<OnScreenControls>();
    // Hiding the canvas would also hide the controls object that does the hiding, and it could
    // then no longer bring anything back. That entry is logged and passed over.
    onScreen->touchOnly = {holder->handle(), canvas->handle()}; // the canvas holds it: skipped
    onScreen->compact = {Handle<RectTransform>(pan->getComponent<RectTransform>())};
    // Called by hand because the lists were filled after the component had been added.
    onScreen->apply();

    struct Step {
        InputDevice device;
        bool touchOnly;
        bool stickShown;
        float scale;
        const char* text;
    };
    // Showing and scale follow "touch or touch-only", while the words follow the device alone, so
    // Gamepad with touch-only shows the stick yet reads "Press A".
    const Step steps[] = {
        {InputDevice::Touch, false, true, 1.0f, "Tap here"},
        {InputDevice::Keyboard, false, false, 0.7f, "Click here"}, // no keyboard words: the mouse's
        {InputDevice::Gamepad, false, false, 0.7f, "Press A"},
        {InputDevice::Gamepad, true, true, 1.0f, "Press A"}, // a touch-only device keeps its controls
        {InputDevice::Mouse, true, true, 1.0f, "Click here"},
        {InputDevice::Touch, false, true, 1.0f, "Tap here"},
    };
    for (const Step& s : steps) {
        // No frame is run in this loop: the components react inside these two calls.
        Input::setTouchOnly(s.touchOnly);
        Input::setLastDevice(s.device);
        const std::string where = std::string(inputDeviceName(s.device)) + (s.touchOnly ? ", touch only" : "");
        EXPECT_EQ(stickObject->activeInHierarchy(), s.stickShown) << where;
        EXPECT_FLOAT_EQ(pan->transform().localScale().x, s.scale) << where;
        EXPECT_EQ(text->text, s.text) << where;
    }
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_TRUE(Log::historyContains("cannot hide 'Canvas', which holds it"));

    // Hidden while the device changes, right again when shown.
    hint->setActive(false);
    // The hidden label keeps its old words, since it isn't listening. Being shown again has to
    // catch up with the device by itself.
    Input::setLastDevice(InputDevice::Gamepad);
    EXPECT_EQ(text->text, "Tap here");
    hint->setActive(true);
    EXPECT_EQ(text->text, "Press A");
    hint->setActive(false);
    controls->setActive(false);
    Input::setLastDevice(InputDevice::Keyboard);
    // deviceChanged outlives the world, so a subscription left behind would later call into a
    // component that has been destroyed.
    EXPECT_EQ(Input::deviceChanged().subscriberCount(), 0u) << "hidden, they listen no more";
}

TEST(DevicePromptWords, EmptyEntriesFallBackKeyboardAndMouseFirstThenTouch) {
    World world;
    GameObject* o = world.createObject("Hint");
    // Set before the prompt is added, so these are the words it finds as the label's own.
    o->addComponent<Text>()->text = "loaded";
    auto* prompt = o->addComponent<DevicePrompt>();
    // The first four are the prompt's entries. The last four are the words expected for each
    // device, in a different order: keyboard, mouse, gamepad, touch.
    struct Case {
        const char *touch, *keyboard, *mouse, *gamepad;
        const char *forKeyboard, *forMouse, *forGamepad, *forTouch;
    };
    // Keyboard and mouse borrow from each other first, then from touch, then from the label. A
    // gamepad goes straight to touch: in the last row it reads "loaded" although "click" is there.
    const Case cases[] = {
        {"", "", "", "", "loaded", "loaded", "loaded", "loaded"},
        {"tap", "keys", "click", "pad", "keys", "click", "pad", "tap"},
        {"tap", "keys", "", "", "keys", "keys", "tap", "tap"},
        {"", "", "click", "", "click", "click", "loaded", "loaded"},
    };
    for (const Case& c : cases) {
        prompt->touch = c.touch;
        prompt->keyboard = c.keyboard;
        prompt->mouse = c.mouse;
        prompt->gamepad = c.gamepad;
        // The last row still expects "loaded", so the words learned first must survive the apply
        // calls in between and not be replaced by a prompt's own output.
        prompt->apply(); // learns the label's own words
        const std::string row = std::string(c.touch) + "/" + c.keyboard + "/" + c.mouse + "/" + c.gamepad;
        EXPECT_EQ(prompt->textFor(InputDevice::Keyboard), c.forKeyboard) << row;
        EXPECT_EQ(prompt->textFor(InputDevice::Mouse), c.forMouse) << row;
        EXPECT_EQ(prompt->textFor(InputDevice::Gamepad), c.forGamepad) << row;
        EXPECT_EQ(prompt->textFor(InputDevice::Touch), c.forTouch) << row;
    }
    // This test has no fixture to reset Input for the next one.
    Input::reset();
}

TEST(TouchControlsScene, ControlsLoadFromASceneFileWithTheirFields) {
    // The component types have to be registered before the scene is read, because the file refers
    // to them by name.
    registerUiComponents();
    registerInputComponents();
    Input::reset();
    World world;
    world.system<InputSystem>();
    auto& ui = world.system<UiSystem>();
    // The scene's canvas has no scaler, so one canvas unit is one pixel here.
    ui.setScreenSize(1920, 1080);
    // The knob is given as a path to an object nested below the stick that names it, so the
    // reference can be settled only once that child exists.
    const auto document = Json::parse(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [
          {"name": "Stick", "components": [
             {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                                                  "anchoredPosition": [200, 200], "sizeDelta": [200, 200]}},
             {"type": "Image"},
             {"type": "TouchJoystick", "fields": {"horizontalAxis": "Mouse X", "verticalAxis": "Mouse Y",
                                                  "knob": "Canvas/Stick/Knob", "movementRange": 50}}],
           "children": [{"name": "Knob", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
          {"name": "Fire3Button", "components": [
             {"type": "RectTransform", "fields": {"anchoredPosition": [0, 0]}},
             {"type": "Image"},
             {"type": "TouchButton", "fields": {"buttonName": "Fire3"}}]},
          {"name": "Look", "components": [{"type": "TouchDragArea", "fields": {"sensitivity": 2}}]}]}]})");
    LoadReport report;
    // prepare and build write to the same report, so the check below covers both reading the file
    // and creating the objects.
    SceneFile::build(world, SceneFile::prepare(document, "touch.json", report), 0, report);
    ASSERT_TRUE(report.ok()) << (report.errors.empty() ? "" : report.errors.front());

    // The stick's centre is 200 up from the bottom, which is 1080 - 200 = 880 in window pixels.
    ui.pointerDown(0, {200, 880});
    ui.pointerMove(0, {225, 880});
    // The button sits in the middle of the canvas at (0, 0), so this second finger presses it
    // while the first still drags the stick.
    ui.pointerDown(1, {960, 540});
    world.frame(kFrame);
    // 25 px over a movementRange of 50 gives 0.5, which shows that the range and the axis name
    // were both read from the file.
    EXPECT_NEAR(Input::getAxis("Mouse X"), 0.5f, 1e-3f) << "a stick can feed any axis; range 50";
    EXPECT_TRUE(Input::getButtonDown("Fire3"));
    auto* stick = world.findObjectOfType<TouchJoystick>();
    ASSERT_NE(stick, nullptr);
    // Compares with the component found by path, so a reference settled on another object, or left
    // empty, would fail.
    EXPECT_EQ(stick->knob.get(), world.find("Canvas/Stick/Knob")->getComponent<RectTransform>());
    EXPECT_FLOAT_EQ(world.findObjectOfType<TouchDragArea>()->sensitivity, 2.0f);
    Input::reset();
}

} // namespace
