#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/FocusRules.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// --- the geometry alone ---------------------------------------------------------------------------

UiRect at(float x, float y, float w = 100, float h = 60) { return {{x, y}, {x + w, y + h}}; }

TEST(FocusRules, NearestInADirectionWeighsSidewaysDistance) {
    // 0 1 2       a row of three
    //  3 3 3      one wide button under the row
    // 4     5     4 far below 0, 5 nearer but off to the side of 2 (window y is down)
    const std::vector<UiRect> rects = {at(0, 0), at(200, 0), at(400, 0), at(50, 100, 400), at(0, 400), at(560, 200)};
    struct Case {
        int from;
        FocusDirection way;
        int expected;
    };
    const Case cases[] = {
        {0, FocusDirection::Right, 1}, {1, FocusDirection::Right, 2}, {2, FocusDirection::Right, 5},
        {2, FocusDirection::Left, 1},  {0, FocusDirection::Left, -1}, {0, FocusDirection::Up, -1},
        {1, FocusDirection::Down, 3},  {2, FocusDirection::Down, 3},  {3, FocusDirection::Up, 1},
        {3, FocusDirection::Down, 4},  {4, FocusDirection::Up, 3},    {5, FocusDirection::Left, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(focusrules::nearestInDirection(rects, c.from, c.way), c.expected)
            << "from " << c.from << " way " << static_cast<int>(c.way);
    EXPECT_EQ(focusrules::nearestInDirection(rects, 9, FocusDirection::Up), -1) << "a bad index finds nothing";
}

TEST(FocusRules, ReadingOrderGoesByRowsThenLeftToRight) {
    // Two rows whose buttons sit a little out of line, given shuffled.
    const std::vector<UiRect> rects = {at(300, 104), at(0, 0), at(300, 8), at(150, 100), at(150, -6)};
    EXPECT_EQ(focusrules::readingOrder(rects), (std::vector<int>{1, 4, 2, 3, 0}));
    EXPECT_EQ(focusrules::nearestTo(rects, {200, 130}), 3);
    EXPECT_EQ(focusrules::nearestTo({}, {0, 0}), -1);
}

// --- focus on a live UI ---------------------------------------------------------------------------

class Focus : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::clearHistory();
        Input::reset();
        registerUiComponents();
        world.system<InputSystem>();
        canvas = world.createObject("Canvas");
        canvas->addComponent<Canvas>();
        canvas->addComponent<CanvasScaler>();
        canvas->addComponent<RectTransform>();
    }
    void TearDown() override { Input::reset(); }

    // A full-window screen (a menu or a panel); `backdrop` makes it cover what lies under it.
    GameObject* screen(const std::string& name, bool backdrop) {
        GameObject* o = world.createObject(name, &canvas->transform());
        auto* r = o->addComponent<RectTransform>();
        r->anchorMin = glm::vec2(0.0f);
        r->anchorMax = glm::vec2(1.0f);
        if (backdrop) o->addComponent<Image>();
        return o;
    }
    // A button at `position` canvas units from its parent's middle that counts its clicks by name.
    Button* button(const std::string& name, GameObject* parent, glm::vec2 position, glm::vec2 size = {300, 120}) {
        GameObject* o = world.createObject(name, &parent->transform());
        auto* r = o->addComponent<RectTransform>();
        r->anchoredPosition = position;
        r->sizeDelta = size;
        o->addComponent<Image>();
        auto* b = o->addComponent<Button>();
        b->onClick.listeners.subscribe([this, name] { ++clicks[name]; });
        return b;
    }
    template <class T> T* control(const std::string& name, GameObject* parent, glm::vec2 position) {
        GameObject* o = world.createObject(name, &parent->transform());
        auto* r = o->addComponent<RectTransform>();
        r->anchoredPosition = position;
        r->sizeDelta = {400, 80};
        o->addComponent<Image>();
        return o->addComponent<T>();
    }
    void frame() { world.frame(kFrame); }
    void tapKey(const std::string& key) {
        Input::setScriptedKey(key, true);
        frame();
        Input::setScriptedKey(key, false);
        frame();
    }
    // The left stick of a pad plugged in, as SDL reports it (y is + downward).
    void stickY(Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 7;
        e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
        e.caxis.value = value;
        InputSystem::handleSdlEvent(e);
    }
    void tapPad(const std::string& button) {
        Input::setScriptedPadButton(button, true);
        frame();
        Input::setScriptedPadButton(button, false);
        frame();
    }
    std::string focusName() {
        Selectable* s = ui.focusedSelectable();
        return s ? s->gameObject().name() : "(none)";
    }
    bool ringDrawn() {
        for (const UiQuad& q : ui.buildDrawList().quads)
            if (glm::all(glm::lessThan(glm::abs(q.color - ui.focusColor), glm::vec4(1e-3f)))) return true;
        return false;
    }

    World world;
    UiSystem& ui = world.system<UiSystem>();
    GameObject* canvas = nullptr;
    std::map<std::string, int> clicks;
};

TEST_F(Focus, OpensOnTheFirstSelectableArrowsAndTabMoveAndAPressIsAClick) {
    GameObject* menu = screen("Menu", false);
    Button* play = button("Play", menu, {-400, 200});
    button("Characters", menu, {-400, 0});
    button("Settings", menu, {-400, -200});
    button("Shop", menu, {400, 0});
    // Return was this menu's shortcut for Play; moved elsewhere, Return presses the focus instead.
    play->shortcutKey = "return";
    menu->addComponent<FocusScope>()->firstSelected = play;

    EXPECT_FALSE(ui.focusVisible());
    tapKey("down"); // the first move only shows where the focus is
    EXPECT_EQ(focusName(), "Play");
    EXPECT_TRUE(ui.focusVisible());
    struct Step {
        const char* key;
        bool shift;
        const char* expected;
    };
    const Step steps[] = {
        {"down", false, "Characters"}, {"right", false, "Shop"},    {"left", false, "Characters"},
        {"down", false, "Settings"},   {"down", false, "Settings"}, // nothing further down
        {"tab", false, "Play"}, // reading order wraps: Play, Characters, Shop, Settings
        {"tab", false, "Characters"},  {"tab", false, "Shop"},      {"tab", true, "Characters"},
    };
    for (const Step& s : steps) {
        Input::setScriptedKey("left shift", s.shift);
        tapKey(s.key);
        EXPECT_EQ(focusName(), s.expected) << s.key << (s.shift ? " with shift" : "");
    }
    Input::setScriptedKey("left shift", false);

    tapKey("return");
    EXPECT_EQ(clicks["Characters"], 1);
    EXPECT_EQ(clicks["Play"], 0) << "the key pressed the focus, not the old shortcut as well";
    tapKey("space");
    tapPad("a");
    EXPECT_EQ(clicks["Characters"], 3);
}

TEST_F(Focus, AModalPanelOwnsTheFocusAndHandsItBackWhenItCloses) {
    GameObject* menu = screen("Menu", false);
    button("Play", menu, {-400, 200});
    Button* settings = button("Settings", menu, {-400, -200});
    GameObject* panel = screen("Panel", true);
    Button* ok = button("Ok", panel, {-200, 0});
    Button* cancel = button("Cancel", panel, {200, 0});
    auto* scope = panel->addComponent<FocusScope>();
    scope->firstSelected = ok;
    scope->backButton = cancel;
    cancel->onClick.listeners.subscribe([panel] { panel->setActive(false); });
    panel->setActive(false);

    tapKey("down");
    tapKey("down");
    ASSERT_EQ(focusName(), "Settings");
    panel->setActive(true);
    tapKey("left");
    EXPECT_EQ(focusName(), "Ok") << "the panel opens on its first selectable, whatever lies behind";
    tapKey("left");
    tapKey("up");
    EXPECT_EQ(focusName(), "Ok") << "the covered menu is out of reach";
    tapKey("right");
    EXPECT_EQ(focusName(), "Cancel");

    tapKey("escape");
    EXPECT_EQ(clicks["Cancel"], 1);
    EXPECT_FALSE(panel->activeSelf());
    tapKey("right"); // nothing that way: only the focus's return shows
    EXPECT_EQ(focusName(), "Settings") << "the menu gets back the focus it had";
    EXPECT_EQ(ui.focusedSelectable(), settings);
}

TEST_F(Focus, EscapeAndBPressTheBackButtonNamedOrFoundByName) {
    struct Case {
        const char* scopeBack; // the FocusScope's back button, or nullptr for none
        const char* expectedClick;
    };
    const Case cases[] = {
        {"Resume", "Resume"},     // named: even over a button called like a back button
        {nullptr, "CloseButton"}, // not named: the button called "…CloseButton"
    };
    for (const Case& c : cases) {
        clicks.clear();
        GameObject* panel = screen("Panel", true);
        Button* resume = button("Resume", panel, {0, 200});
        button("CloseButton", panel, {0, -200});
        if (c.scopeBack) panel->addComponent<FocusScope>()->backButton = resume;
        tapKey("escape");
        tapPad("b");
        EXPECT_EQ(clicks[c.expectedClick], 2) << c.expectedClick;
        EXPECT_EQ(clicks.size(), 1u) << c.expectedClick;
        world.destroy(panel);
        frame();
    }

    // No back button at all: Escape is left to the buttons' own shortcuts.
    GameObject* panel = screen("Panel", true);
    button("Ok", panel, {0, 0});
    Button* pause = button("Pause", panel, {0, 300});
    pause->shortcutButton = "Cancel";
    clicks.clear();
    tapKey("escape");
    EXPECT_EQ(clicks["Pause"], 1);
}

TEST_F(Focus, AScreenThatIsNotNavigableLeavesItsKeysToTheGameAndABannerTakesNoFocus) {
    GameObject* hud = screen("Hud", false);
    hud->addComponent<FocusScope>()->navigable = false;
    Button* jump = button("Jump", hud, {600, -300});
    jump->shortcutButton = "Jump";
    tapKey("space");
    tapKey("right");
    EXPECT_EQ(clicks["Jump"], 1) << "Space still jumps";
    EXPECT_EQ(focusName(), "(none)");
    EXPECT_FALSE(Log::historyContains("UI: focus on"));

    // A menu with a small ad banner drawn over it: the menu keeps the focus.
    world.destroy(hud);
    frame();
    GameObject* menu = screen("Menu", false);
    button("Play", menu, {0, 0});
    GameObject* banner = world.createObject("Banner", &canvas->transform());
    auto* r = banner->addComponent<RectTransform>();
    r->anchorMin = r->anchorMax = {0.5f, 0.0f};
    r->sizeDelta = {600, 100};
    banner->addComponent<Image>();
    banner->addComponent<Button>();
    tapKey("return");
    EXPECT_EQ(focusName(), "Play");
    EXPECT_EQ(clicks["Play"], 1);
}

TEST_F(Focus, SlidersTakeLeftAndRightAndFieldsTakeTypingUntilReturn) {
    GameObject* menu = screen("Menu", false);
    auto* volume = control<Slider>("Volume", menu, {0, 300});
    volume->maxValue = 10;
    volume->wholeNumbers = true;
    volume->value = 5;
    auto* name = control<InputField>("Name", menu, {0, 0});
    std::vector<std::string> ends;
    name->onEndEdit.listeners.subscribe([&ends](std::string text) { ends.push_back(text); });
    Button* save = button("Save", menu, {0, -300});
    save->shortcutKey = "return";
    auto* scope = menu->addComponent<FocusScope>();
    scope->firstSelected = volume;
    scope->backButton = button("Quit", menu, {700, -300});

    tapKey("right");
    tapKey("right");
    tapKey("right");
    tapKey("left");
    EXPECT_EQ(volume->value, 6.0f) << "the first key shows the focus; then +1 +1 -1";
    tapKey("down");
    ASSERT_EQ(focusName(), "Name");
    EXPECT_EQ(ui.focusedInputField(), name) << "a field reached by keys takes typing at once";
    ui.textInput("Zoe");
    tapKey("space"); // typed, not a press
    tapKey("left");  // the text's, not a move
    EXPECT_EQ(focusName(), "Name");
    EXPECT_EQ(clicks["Save"], 0);
    tapKey("return");
    EXPECT_EQ(ends, (std::vector<std::string>{"Zoe"}));
    EXPECT_EQ(clicks["Save"], 1) << "Return ends the typing and reaches the screen's save shortcut";

    tapKey("return"); // on the field again: it takes typing once more
    EXPECT_EQ(ui.focusedInputField(), name);
    // In a window the UI sees the key as it arrives and ends the edit before the frame reads it:
    // the same key then does nothing more than it would have.
    ui.textInput("y");
    ui.keyDown("Return");
    tapKey("return");
    EXPECT_EQ(ends, (std::vector<std::string>{"Zoe", "Zoey"}));
    EXPECT_EQ(clicks["Save"], 2);
    EXPECT_EQ(ui.focusedInputField(), nullptr);

    tapKey("return");
    ui.keyDown("Escape");
    tapKey("escape");
    EXPECT_EQ(ui.focusedInputField(), nullptr);
    EXPECT_EQ(clicks["Quit"], 0) << "the Escape that stopped the typing went no further";
    tapKey("escape");
    EXPECT_EQ(clicks["Quit"], 1);
    tapKey("down");
    EXPECT_EQ(focusName(), "Save");
}

TEST_F(Focus, ThePadMovesAndPressesAndTheRingFollowsTheDeviceInUse) {
    GameObject* menu = screen("Menu", false);
    Button* top = button("Top", menu, {0, 200});
    button("Bottom", menu, {0, -200});
    menu->addComponent<FocusScope>()->firstSelected = top;

    EXPECT_FALSE(ringDrawn());
    tapPad("dpad down");
    EXPECT_EQ(focusName(), "Top");
    EXPECT_TRUE(ringDrawn()) << "shown by the first pad press";
    tapPad("dpad down");
    EXPECT_EQ(focusName(), "Bottom");

    // The stick: one move when pushed up, no repeat before the delay.
    stickY(-32768);
    for (int i = 0; i < 12; ++i) frame();
    stickY(0);
    frame();
    EXPECT_EQ(focusName(), "Top");
    EXPECT_EQ(Log::history().size(), 3u) << "focus on Top, Bottom, Top: one line each";

    tapPad("a");
    EXPECT_EQ(clicks["Top"], 1);

    // The mouse moves: the ring hides. A click leaves the focus where the keys put it.
    ui.pointerMove(-1, {10, 10});
    ui.pointerMove(-1, {20, 20});
    EXPECT_FALSE(ui.focusVisible());
    EXPECT_FALSE(ringDrawn());
    ui.layout();
    const glm::vec2 bottom = ui.focusRectOf(*ui.focusView().selectables[1]).center();
    ui.pointerDown(-1, bottom);
    ui.pointerUp(-1, bottom);
    EXPECT_EQ(clicks["Bottom"], 1);
    EXPECT_EQ(focusName(), "Top");
    tapKey("down"); // shows the ring on Top before anything moves
    EXPECT_EQ(focusName(), "Top");
    EXPECT_TRUE(ringDrawn());
}

} // namespace
