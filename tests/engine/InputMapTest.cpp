/*
 * Checks how actions are bound to keys and pad buttons, stored as text and read back by the game.
 * The first three tests work on local InputMap objects, so their binds stay inside the test. The
 * last one changes the map returned by InputMap::current(), which both Input and DevicePrompt
 * read, and must put the defaults back before it ends. Two rules run through the tests: binding
 * takes a key from an action read at the same time, while parsing text leaves shared keys in place
 * and reports them as conflicts.
 */
#include "engine/input/InputMap.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/packages/DevicePrompt.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

using Keys = std::array<int, 2>;
using Names = std::vector<std::string>;

TEST(InputMap, ShipsWithoutConflictsAndRoundTripsThroughText) {
    InputMap map;
    EXPECT_TRUE(map.isDefault());
    for (const auto& action : InputMap::actions())
        EXPECT_TRUE(map.conflicts(action.id).empty()) << action.id;
    // Each action has two slots. An empty key slot is 0, SDL's unknown scancode, but an empty pad
    // slot is -1, because 0 is pad button A.
    EXPECT_EQ(map.keys("Jump"), (Keys{SDL_SCANCODE_SPACE, 0}));
    EXPECT_EQ(map.keys("MoveUp"), (Keys{SDL_SCANCODE_W, SDL_SCANCODE_UP}));
    EXPECT_EQ(map.padButtons("Boost"), (Keys{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, -1}));
    EXPECT_EQ(map.padButtons("MoveUp"), (Keys{-1, -1})) << "the sticks stay fixed";

    InputMap other;
    ASSERT_TRUE(other.bindKey("Jump", SDL_SCANCODE_J).ok);
    ASSERT_TRUE(other.bindPadButton("Vanish", SDL_CONTROLLER_BUTTON_Y).ok);
    EXPECT_FALSE(other.isDefault());
    // parse returns a list of problems, so an empty list means that the whole text was accepted.
    EXPECT_TRUE(map.parse(other.serialize()).empty()) << other.serialize();
    EXPECT_EQ(map.keys("Jump"), (Keys{SDL_SCANCODE_J, 0}));
    EXPECT_EQ(map.padButtons("Vanish"), (Keys{SDL_CONTROLLER_BUTTON_Y, -1}));
    EXPECT_EQ(map.padButtons("Jetpack"), (Keys{-1, -1})) << "Y moved to Vanish";
    EXPECT_EQ(map.serialize(), other.serialize());

    // Subscribed after the binds and the parse, so only the reset is counted: one call for the
    // whole map, not one per action.
    int told = 0;
    map.changed().subscribe([&] { ++told; });
    map.resetToDefaults();
    EXPECT_TRUE(map.isDefault());
    EXPECT_EQ(told, 1);
}

TEST(InputMap, ABoundKeyMovesFromTheActionsReadAtTheSameTime) {
    InputMap map;
    // Attack's F moves to Jump; Attack keeps its second key.
    auto r = map.bindKey("Jump", SDL_SCANCODE_F);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.tookFrom, Names{"Attack"});
    EXPECT_EQ(map.keys("Jump"), (Keys{SDL_SCANCODE_F, 0}));
    // The second key does not slide into the emptied first slot, so code that reads the slots has
    // to accept a 0 before a real key.
    EXPECT_EQ(map.keys("Attack"), (Keys{0, SDL_SCANCODE_RCTRL}));
    EXPECT_TRUE(map.conflicts("Jump").empty());

    // The brawl's run is never read with the jetpack: both may have Q.
    r = map.bindKey("Fire3", SDL_SCANCODE_Q);
    EXPECT_TRUE(r.tookFrom.empty());
    EXPECT_EQ(map.keys("Jetpack"), (Keys{SDL_SCANCODE_Q, 0}));
    // Movement is read in both: it loses W to the brawl's punch.
    EXPECT_EQ(map.bindKey("Fire1", SDL_SCANCODE_W).tookFrom, Names{"MoveUp"});
    EXPECT_EQ(map.keys("MoveUp"), (Keys{0, SDL_SCANCODE_UP}));
    // An action's own second key becomes its first.
    map.bindKey("MoveDown", SDL_SCANCODE_DOWN);
    // Down leaves the second slot as it enters the first, so the action never holds the same key
    // twice.
    EXPECT_EQ(map.keys("MoveDown"), (Keys{SDL_SCANCODE_DOWN, 0}));

    EXPECT_EQ(map.bindPadButton("Jetpack", SDL_CONTROLLER_BUTTON_X).tookFrom, Names{"Attack"});
    EXPECT_EQ(map.padButtons("Fire3"), (Keys{SDL_CONTROLLER_BUTTON_X, -1})) << "the brawl keeps its X";

    struct Refused {
        const char* id;
        int code;
        bool pad;
    };
    // These are keys and buttons kept from remapping, codes that are no key (0, and 9999 beyond
    // SDL's range), an unknown action, and a pad button for movement.
    for (const Refused& c : {Refused{"Jump", SDL_SCANCODE_ESCAPE, false}, Refused{"Jump", SDL_SCANCODE_F11, false},
                             Refused{"Jump", 0, false}, Refused{"Jump", 9999, false},
                             Refused{"Nope", SDL_SCANCODE_K, false}, Refused{"Jump", SDL_CONTROLLER_BUTTON_B, true},
                             Refused{"Jump", SDL_CONTROLLER_BUTTON_START, true},
                             Refused{"MoveUp", SDL_CONTROLLER_BUTTON_A, true}}) {
        // Comparing the whole text also catches a refused bind that had already taken the key from
        // another action.
        const auto before = map.serialize();
        r = c.pad ? map.bindPadButton(c.id, c.code) : map.bindKey(c.id, c.code);
        EXPECT_FALSE(r.ok) << c.id << " " << c.code;
        EXPECT_FALSE(r.problem.empty());
        EXPECT_EQ(map.serialize(), before);
    }
}

TEST(InputMap, BrokenTextLeavesOnlyItsActionsAtTheDefault) {
    struct Case {
        const char* text;
        size_t problems;
        bool jumpRead; // Jump ends on F (9), pad X (2)
    };
    // The text is "v1", then id:key,key:pad,pad for each action, separated by spaces; the last
    // case shows that extra spaces do no harm. An action is taken whole or not at all: in
    // "Jump:9,0:1,-1" the key part is good, yet Jump stays on Space because its pad part is
    // refused.
    const Case cases[] = {
        {"", 1, false},
        {"garbage", 1, false},
        {"v2 Jump:9,0:2,-1", 1, false},
        {"v1 Jump:abc", 1, false},
        {"v1 Jump:9,0", 1, false},               // the pad part is missing
        {"v1 Jump:9,0:2,-1:7", 1, false},
        {"v1 Jump:9,x:2,-1", 1, false},
        {"v1 Jump:41,0:0,-1", 1, false},         // Escape is kept for the menus
        {"v1 Jump:9,0:1,-1", 1, false},          // so is pad B
        {"v1 Jump:600,0:0,-1", 1, false},
        {"v1 Jump:9,0:40,-1", 1, false},
        {"v1 MoveUp:26,82:0,-1", 1, false},      // movement has no pad buttons
        {"v1 Sneeze:9,0:0,-1", 1, false},
        {"v1 Jump:9,0:2,-1 Attack:zz", 1, true}, // Jump is read, Attack is not
        {"v1  Jump:9,0:2,-1 ", 0, true},
    };
    for (const Case& c : cases) {
        InputMap map;
        map.bindKey("Attack", SDL_SCANCODE_K); // parse starts from the defaults
        EXPECT_EQ(map.parse(c.text).size(), c.problems) << c.text;
        const bool jumpRead = c.jumpRead;
        const Keys jump = jumpRead ? Keys{SDL_SCANCODE_F, 0} : Keys{SDL_SCANCODE_SPACE, 0};
        EXPECT_EQ(map.keys("Jump"), jump) << c.text;
        // Attack is back on F in every case, even for unreadable text, so the K bound above is
        // gone. Where Jump also reads F, parse does not take it from Attack as bindKey would.
        EXPECT_EQ(map.keys("Attack"), (Keys{SDL_SCANCODE_F, SDL_SCANCODE_RCTRL})) << c.text;
        // Stored text may bind one key twice: both rows show it.
        if (jumpRead) {
            EXPECT_EQ(map.conflicts("Jump"), Names{"Attack"}) << c.text;
            EXPECT_EQ(map.conflicts("Attack"), Names{"Jump"}) << c.text;
        }
    }
}

TEST(InputMap, InputAndPromptsReadTheCurrentBindings) {
    Input::reset();
    World world;
    world.system<InputSystem>();
    GameObject* hint = world.createObject("Hint");
    Text* text = hint->addComponent<Text>();
    auto* prompt = hint->addComponent<DevicePrompt>();
    prompt->keyboard = "{Jump} jumps, {Sneeze} stays";
    prompt->gamepad = "{Jump} jumps";
    Input::setLastDevice(InputDevice::Keyboard);
    // An unknown action in braces stays as written. No frame has run yet, so the text is filled in
    // by the device change itself.
    EXPECT_EQ(text->text, "SPACE jumps, {Sneeze} stays");

    InputMap& map = InputMap::current();
    map.bindKey("Jump", SDL_SCANCODE_J);
    map.bindPadButton("Jump", SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(text->text, "J jumps, {Sneeze} stays") << "the prompt follows a remap at once";
    Input::setLastDevice(InputDevice::Gamepad);
    EXPECT_EQ(text->text, "Y jumps");

    Input::setScriptedKey("space", true);
    world.frame(1.0f / 60.0f);
    EXPECT_FALSE(Input::getButton("Jump")) << "the old key does nothing";
    Input::setScriptedKey("j", true);
    world.frame(1.0f / 60.0f);
    // Space is still held from the step before, so this press can only come from J.
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    Input::setScriptedPadButton("y", true);
    world.frame(1.0f / 60.0f);
    EXPECT_FALSE(Input::getButton("Jetpack")) << "Y moved to Jump";

    // The map is shared, so without this reset later tests in the same process would find Jump on
    // J. The prompt now shows A because the pad is still the last device.
    map.resetToDefaults();
    EXPECT_EQ(text->text, "A jumps");
    Input::reset();
}

} // namespace
