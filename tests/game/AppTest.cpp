/*
 * Tests the application layer around the game: command-line parsing, the scenario script runner,
 * the saved window settings and the built executable. The scenario tests run script text through a
 * GameLoop on a small fixed object tree, then compare the returned status, the two output streams
 * and the state of the objects. The runner's statuses separate a passed script, an expectation
 * that was not met and a script that could not be run, and much of the testing is about which one
 * applies. Log history, preferences and selection statics outlive a single test, so the fixture
 * resets them before each one. The executable tests see the program from outside, through its exit
 * status and the files it writes.
 */
#include "app/CommandLine.h"
#include "app/GameLoop.h"
#include "app/ScenarioRunner.h"
#include "app/WindowSettings.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/LocalDateTime.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EngineComponents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRegistry.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using app::parseCommandLine;

// ---------------------------------------------------------------------------------------------
// Command line

struct GoodArgs {
    // Holds the words after the program name, as the parser takes them.
    std::vector<std::string> args;
    std::function<void(const app::Options&)> check;
};

// Each case goes through the parser by itself and then runs its own check on the resulting
// options. The empty case pins the defaults.
TEST(CommandLine, AcceptsEveryOptionWithItsValue) {
    const std::vector<GoodArgs> cases = {
        {{},
         [](const app::Options& o) {
             EXPECT_FALSE(o.headless);
             EXPECT_DOUBLE_EQ(o.frameTime, 1.0 / 60.0);
             EXPECT_EQ(o.dataDir, engine::DataDirectory::defaultDataDir());
             EXPECT_FALSE(o.seed);
             // Scene 0 is the start when nothing is selected; the cases below that give a level
             // get scene 3.
             EXPECT_EQ(o.startScene(), 0);
         }},
        {{"--headless", "--frames", "5", "--data-dir", "/tmp/th-data"},
         [](const app::Options& o) {
             EXPECT_TRUE(o.headless);
             EXPECT_EQ(o.frames, 5);
             EXPECT_EQ(o.dataDir, fs::path("/tmp/th-data"));
         }},
        {{"--seed=18446744073709551615", "--frame-time", "0.02", "--seconds", "2.5"},
         [](const app::Options& o) {
             // This is the largest unsigned 64-bit number, so the seed must not pass through a
             // signed or floating-point type on its way. The case also covers the form with an
             // equals sign, where the others put the value in the next word.
             EXPECT_EQ(o.seed, 18446744073709551615ULL);
             EXPECT_DOUBLE_EQ(o.frameTime, 0.02);
             EXPECT_EQ(o.seconds, 2.5);
         }},
        {{"--map", "2", "--level", "5", "--player", "1"},
         [](const app::Options& o) {
             EXPECT_EQ(o.map, 2);
             EXPECT_EQ(o.level, 5);
             EXPECT_EQ(o.player, 1);
             EXPECT_EQ(o.startScene(), 3);
         }},
        {{"--level", "4"}, [](const app::Options& o) { EXPECT_EQ(o.startScene(), 3) << "any selection skips the menus"; }},
        {{"--fake-now", "2024/02/29 23:59:59", "--scenario", "a.scn", "--bot", "--verbose"},
         [](const app::Options& o) {
             // 2024 is a leap year, so 29 February is accepted here; the same day in 2023 is among
             // the rejected inputs below.
             EXPECT_EQ(o.fakeNow, "2024/02/29 23:59:59");
             EXPECT_EQ(o.scenario, fs::path("a.scn"));
             EXPECT_TRUE(o.bot && o.verbose);
         }},
        {{"--screenshot", "/tmp/s.png", "--at", "1.5", "--audio-out", "out.wav", "--assets", "fixtures"},
         [](const app::Options& o) {
             EXPECT_EQ(o.screenshot, fs::path("/tmp/s.png"));
             EXPECT_DOUBLE_EQ(o.screenshotAt, 1.5);
             EXPECT_EQ(o.audioOut, fs::path("out.wav"));
             EXPECT_EQ(o.assets, fs::path("fixtures"));
         }},
        {{"--validate-assets", "--help"}, [](const app::Options& o) { EXPECT_TRUE(o.validateAssets && o.help); }},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        // Adds the arguments to any failure message from this pass, since the checks run inside
        // lambdas that do not know which case they belong to.
        SCOPED_TRACE(joined);
        const app::ParseResult r = parseCommandLine(c.args);
        // Options from a failed parse mean nothing, so the test stops here instead of running the
        // check on them.
        ASSERT_TRUE(r.ok()) << r.error;
        c.check(r.options);
    }
}

// Covers unknown words, missing values, values out of range and options that do not go together.
// In "--seed -1" the -1 is taken as the value and refused as a number, not reported as a missing
// value. 1e308 is a valid double, so it takes an explicit upper limit to turn it down.
TEST(CommandLine, RejectsBadInputWithOneClearLine) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--headless", "extra"}, "unexpected argument \"extra\""},
        {{"--seed"}, "--seed needs a value: --seed N"},
        {{"--frames", "5", "--data-dir"}, "--data-dir needs a value"},
        {{"--seed", "-1"}, "--seed: expected a whole number"},
        {{"--frames", "ten"}, "--frames: expected a whole number"},
        {{"--frame-time", "0"}, "--frame-time: expected seconds (more than 0)"},
        {{"--frame-time", "0.5"}, "--frame-time: at most"},
        {{"--seconds", "-2"}, "--seconds: expected seconds"},
        {{"--seconds", "1e308"}, "--seconds: at most 10000000 seconds"},
        {{"--map", "x"}, "--map: expected a whole number"},
        {{"--fake-now", "2023/02/29 10:00:00"}, "--fake-now: expected a date and time"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--at", "1"}, "--at only applies to --screenshot"},
        {{"--headless", "--screenshot", "s.png"}, "--screenshot needs the window"},
    };
    for (const auto& [args, fragment] : cases) {
        const app::ParseResult r = parseCommandLine(args);
        EXPECT_NE(r.error.find(fragment), std::string::npos) << "got: " << r.error;
        // The error has no line break of its own; the program adds its name in front and the
        // newline at the end when it prints it.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

// ---------------------------------------------------------------------------------------------
// Scenario runner

struct Item {
    std::string name;
    int weight = 0;
    // Gives the fields the names that scripts use, so a path such as Probe.items[1].weight can be
    // followed and a whole item can be read or written as a JSON object. A name not listed here is
    // reported as a missing field.
    void visitFields(engine::FieldVisitor& v) {
        v("name", name);
        v("weight", weight);
    }
};

// A component with one field of each kind the runner reads and writes.
class Probe : public engine::Behaviour {
public:
    // Shared by every Probe and reached through the registry's staticField entry, not visitFields.
    // Since it outlives the world, SetUp puts it back to 0.
    static inline int Level = 0;

    int count = 0;
    // Counts the frames in which this component was updated, which lets a script check how far the
    // game ran.
    int updates = 0;
    float speed = 0.0f;
    std::string label;
    std::vector<Item> items;
    glm::vec3 offset{0.0f};
    // Scripts read and write this as an object path such as Root/Panel, or as null for no object.
    engine::Handle<engine::GameObject> target;

    void update() override { ++updates; }
    // Takes an int, so the argument text of a script call or a button binding has to be converted
    // first; "abc" is refused and a missing argument is an error.
    void Bump(int by) { count += by; }
    // The base class goes first, which is why the message listing the known fields begins with
    // "enabled, count".
    void visitFields(engine::FieldVisitor& v) override {
        Behaviour::visitFields(v);
        v("count", count);
        v("updates", updates);
        v("speed", speed);
        v("label", label);
        v("items", items);
        v("offset", offset);
        v("target", target);
    }
};

// Gives each test a new loop, world and runner over the same object tree. A test may run several
// scripts, and these do share the world, so what one script changes is seen by the next.
class ScenarioTest : public ::testing::Test {
protected:
    // Runs once for the suite, because the component registry belongs to the process. The find
    // call keeps Probe from being added again if the suite is set up a second time, as it is with
    // repeated runs. The strings "Bump" and "Level" are the names scripts write after "Probe.".
    static void SetUpTestSuite() {
        engine::registerEngineComponents();
        registerGameComponents();
        auto& r = engine::ComponentRegistry::instance();
        if (!r.find("Probe")) r.add<Probe>("Probe").method("Bump", &Probe::Bump).staticField("Level", &Probe::Level);
    }

    // Root
    //   Stash (inactive): Probe (count 100)
    //   Panel (inactive)
    //     Hidden: Button
    //   Holder: Probe
    //   Label: Text "Hello"
    //   Bar: Image (fill 1/3)
    //   Go: Button, bound to Holder's Probe.Bump 3
    //   Locked: Button (not interactable)
    void SetUp() override {
        // Log lines and preferences left by an earlier test would otherwise disturb checks such as
        // expect no-log and expect prefs-absent.
        engine::Log::clearHistory();
        engine::PrefsStore::instance().deleteAll();
        AppController::ResetStatics();
        PlayerSelManager::SelectedPlayerNum = 0;
        Probe::Level = 0;
        auto& w = loop.world();
        auto* root = w.createObject("Root");
        auto* stash = w.createObject("Stash", &root->transform());
        // The 100 marks this Probe, so a test can tell from the count which of the two a script
        // reached.
        stash->addComponent<Probe>()->count = 100;
        stash->setActive(false);
        auto* panel = w.createObject("Panel", &root->transform());
        // Hidden stays active in its own right and is switched off through Panel, so it tests the
        // difference between an object's own flag and its effective state.
        w.createObject("Hidden", &panel->transform())->addComponent<engine::Button>();
        panel->setActive(false);
        auto* holder = w.createObject("Holder", &root->transform());
        probe = holder->addComponent<Probe>();
        probe->speed = 2.5f;
        probe->items = {{"box", 1}, {"ball", 2}};
        probe->offset = {1.0f, 2.0f, 3.0f};
        probe->target = panel;
        w.createObject("Label", &root->transform())->addComponent<engine::Text>()->text = "Hello";
        w.createObject("Bar", &root->transform())->addComponent<engine::Image>()->fillAmount = 1.0f / 3.0f;
        auto* go = w.createObject("Go", &root->transform())->addComponent<engine::Button>();
        // The binding names the component and method as text and carries its argument as text too.
        // Pressing Go therefore depends on the same registered names as a script's call command.
        go->onClick.calls.push_back({holder, "Probe", "Bump", "3"});
        w.createObject("Locked", &root->transform())->addComponent<engine::Button>()->interactable = false;
    }

    // Empties both streams so that a check sees the output of this run alone, then runs the text
    // under the name probe.scn, which is what the error messages show. The world is left as it is.
    int run(const std::string& text) {
        out.str("");
        err.str("");
        return runner.runText(text, "probe.scn");
    }

    // The loop and both streams must be declared before the runner, since members are built in
    // this order and the runner is constructed from them.
    app::GameLoop loop;
    std::ostringstream out;
    std::ostringstream err;
    // The 1/60 is the length of a frame in seconds, by which the advance command turns seconds
    // into frames: 0.5 becomes 30.
    app::ScenarioRunner runner{loop, 1.0 / 60.0, out, err};
    // Points at Holder's Probe, which the world owns; it is set in SetUp and valid while the loop
    // lives.
    Probe* probe = nullptr;
};

// Objects can be named by a bare name or by a path, so Label and Root/Label are the same one. A #
// ends the command on its line. The 34 updates are 3 + 30 + 1 frames, which also shows that press,
// call, set and expect do not advance the game.
TEST_F(ScenarioTest, PassingRunDrivesTheGameAndCountsCommands) {
    const int status = run(R"(# a comment line, then blank lines

expect text Label "Hello"
expect text Root/Label "Hello"
expect active Panel false
expect active Hidden false
expect interactable Locked false
press Go                # bound to Probe.Bump 3
expect field Probe.count 3
call Probe.Bump -1
expect field Probe.count 2
set Probe.label "a \"quoted\" word"
expect field Probe.label "a \"quoted\" word"
frames 3
advance 0.5
advance 0.01
expect field Probe.updates 34
)");
    EXPECT_EQ(status, app::ScenarioRunner::Passed) << err.str();
    // Blank lines and comment lines are left out of the count.
    EXPECT_EQ(out.str(), "scenario passed: 15 commands\n");
    EXPECT_EQ(probe->label, "a \"quoted\" word");
    EXPECT_EQ(loop.framesRun(), 34) << "advance rounds to the nearest whole frame: 30 for 0.5 s, 1 for 0.01 s";
}

TEST_F(ScenarioTest, FailedExpectStopsWithFileLineExpectedAndGot) {
    const int status = run("frames 1\n# nothing\nexpect field Probe.count 7\nframes 1\n");
    EXPECT_EQ(status, app::ScenarioRunner::Failed);
    EXPECT_EQ(err.str(), "probe.scn:3: expected Probe.count = 7, got 0\n");
    // The stored error is the printed line without its newline.
    EXPECT_EQ(runner.lastError(), "probe.scn:3: expected Probe.count = 7, got 0");
    EXPECT_EQ(loop.framesRun(), 1) << "nothing after the failed line runs";
    EXPECT_EQ(out.str(), "");

    const std::vector<std::pair<std::string, std::string>> failures = {
        {"expect text Label \"Bye\"", "probe.scn:1: expected text of \"Label\" \"Bye\", got \"Hello\""},
        {"expect active Holder false", "probe.scn:1: expected active \"Holder\" false, got true"},
        {"expect fill Bar 0.5", "probe.scn:1: expected fill of \"Bar\" 0.5, got 0.333333"},
        {"expect field Probe.target Root/Holder", "got Root/Panel"},
        {"expect field Probe.items[5].name box", "got no item 5 (Probe.items has 2)"},
        {"expect scene 4", "expected scene 4, got"},
        {"expect time-scale 0", "expected time-scale 0, got 1"},
        {"press Locked", "probe.scn:1: cannot press \"Locked\": the button is not interactable"},
        {"press Hidden", "probe.scn:1: cannot press \"Hidden\": the object is inactive"},
    };
    // Each entry is a script of its own, mostly a single line. Pressing a button that is locked or
    // inactive counts as a failure and not as a broken script, and so does expecting something of
    // a list item that is not there.
    for (const auto& [text, message] : failures) {
        EXPECT_EQ(run(text), app::ScenarioRunner::Failed) << text;
        EXPECT_NE(err.str().find(message), std::string::npos) << text << "\n got: " << err.str();
    }
}

// These scripts are wrong in themselves: they name something that does not exist, or give a value
// of the wrong kind. Setting a missing list item belongs here, while expecting one is an ordinary
// failure. A whole-number field refuses 1.5 instead of cutting it to 1, and advance has a limit of
// one day, so 1e300 cannot ask for an endless run.
TEST_F(ScenarioTest, CommandsThatCannotRunExitWithTwo) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"expect active Nowhere true", "probe.scn:1: no object \"Nowhere\""},
        {"frames 1\nexpect field Nope.count 1", "probe.scn:2: unknown type \"Nope\""},
        {"expect field Probe.nope 1", "Probe has no field \"nope\" (it has: enabled, count,"},
        {"expect field Probe.items[0].colour red", "Probe.items[0] has no field \"colour\""},
        {"expect field AppController.NoSuchStatic 1", "AppController has no static field \"NoSuchStatic\""},
        {"expect text Bar \"x\"", "\"Root/Bar\" has no Text"},
        {"call Probe.Jump", "Probe has no method \"Jump\""},
        {"call Probe.Bump", "Probe.Bump needs an argument"},
        {"call Probe.Bump abc", "expected an integer argument, got \"abc\""},
        {"set Probe.count 1.5", "expected a whole number, got \"1.5\""},
        {"set Probe.items[9].name x", "cannot set Probe.items[9].name: no item 9"},
        {"set Probe.offset \"[1, 2]\"", "cannot set Probe.offset to \"[1, 2]\": expected an array of 3 numbers"},
        {"expect active Panel maybe", "expected true or false, got \"maybe\""},
        {"advance soon", "expected seconds (a number), got \"soon\""},
        {"advance 1e300", "probe.scn:1: cannot advance by more than 86400 seconds at once"},
        {"frobnicate 3", "probe.scn:1: unknown command \"frobnicate\""},
        {"expect colour Bar red", "unknown command \"expect colour\""},
        {"expect text Label", "expect text: wrong number of arguments; usage: expect text TARGET \"TEXT\""},
        {"expect text Label \"Hello", "a quote is not closed"},
        {"bot sideways", "probe.scn:1: expected on or off, got \"sideways\""},
        {"axis Sideways 1", "probe.scn:1: unknown axis \"Sideways\""},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(run(text), app::ScenarioRunner::Unrunnable) << text;
        EXPECT_NE(err.str().find(message), std::string::npos) << text << "\n got: " << err.str();
    }

    // The script is checked before anything runs.
    const int64_t before = loop.framesRun();
    // The second line lacks its argument, and that must be noticed before the two frames of the
    // first line are run.
    EXPECT_EQ(run("frames 2\nbot\n"), app::ScenarioRunner::Unrunnable);
    EXPECT_EQ(err.str(), "probe.scn:2: bot: wrong number of arguments; usage: bot on|off\n");
    // Compared with the count taken just before, because scripts earlier in this test may already
    // have run frames.
    EXPECT_EQ(loop.framesRun(), before);
}

// Indexes and member names can be combined in a path, and offset[2] is the z of the vector. Values
// with spaces or inner quotes must be quoted, with the inner quotes escaped. Setting the whole
// list replaces it, so the earlier "big box" is gone and the list grows from two items to three.
TEST_F(ScenarioTest, NestedFieldPathsReadAndWriteThroughTheCodec) {
    const int status = run(R"(
expect field Probe.items[1].name ball
expect field Probe.items[1] "{\"name\": \"ball\", \"weight\": 2}"
expect field Probe.items "[{\"name\": \"box\", \"weight\": 1}, {\"name\": \"ball\", \"weight\": 2}]"
expect field Probe.offset[2] 3
set Probe.items[1].weight 9
set Probe.items[0].name "big box"
set Probe.offset[0] -1.5
set Probe.items "[{\"name\": \"kite\", \"weight\": 4}, {\"name\": \"ball\", \"weight\": 9}, {\"name\": \"top\", \"weight\": 0}]"
expect field Probe.items[2].name top
set Probe.target Root/Label
expect field Probe.target Root/Label
)");
    // A script that failed may have left the list shorter, so the test stops before the checks
    // below index into it.
    ASSERT_EQ(status, app::ScenarioRunner::Passed) << err.str();
    ASSERT_EQ(probe->items.size(), 3u);
    EXPECT_EQ(probe->items[0].name, "kite");
    EXPECT_EQ(probe->items[1].weight, 9);
    EXPECT_FLOAT_EQ(probe->offset.x, -1.5f);
    EXPECT_EQ(probe->target.get(), loop.world().find("Label"));

    // Sets a single member of one item and then empties the object reference with null.
    ASSERT_EQ(run("set Probe.items[1].weight 5\nset Probe.target null\nexpect field Probe.target null"),
              app::ScenarioRunner::Passed)
        << err.str();
    EXPECT_EQ(probe->items[1].weight, 5);
    EXPECT_EQ(probe->items[0].name, "kite") << "the other items are written back unchanged";
    EXPECT_FALSE(probe->target);
}

// 2.5009 is 0.0009 away from 2.5 and passes; 2.502 is 0.002 away and fails. For the bar, 0.3334 is
// within the margin of 1/3 and 0.335 is not. Vectors are compared number by number, and the bounds
// of expect between get the same margin, so 2.5 passes a lower bound of 2.5005.
TEST_F(ScenarioTest, FloatsCompareWithinOneThousandth) {
    // Probe.speed is 2.5, Bar's fill 1/3.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"expect field Probe.speed 2.5", true},
        {"expect field Probe.speed 2.5009", true},
        {"expect field Probe.speed 2.4991", true},
        {"expect field Probe.speed 2.502", false},
        {"expect fill Bar 0.3334", true},
        {"expect fill Bar 0.335", false},
        {"expect field Probe.offset \"[1.0005, 2, 3]\"", true},
        {"expect field Probe.offset \"[1.01, 2, 3]\"", false},
        {"expect between Probe.speed 2 3", true},
        {"expect between Probe.speed 2.5005 3", true},
        {"expect between Probe.speed 2.6 3", false},
        {"expect field Probe.count 0.0005", false}, // integers compare exactly
    };
    for (const auto& [text, passes] : cases)
        EXPECT_EQ(run(text), passes ? app::ScenarioRunner::Passed : app::ScenarioRunner::Failed) << text << "\n" << err.str();
}

// Shows how a type name in a script is resolved to one component, and that a name which is no
// field of the component can still be a static one.
TEST_F(ScenarioTest, TypeFieldNamesTheFirstLiveComponentThenAStaticField) {
    // Stash's Probe comes first in the hierarchy but is inactive: Holder's is the live one.
    EXPECT_EQ(run("expect field Probe.count 0\ncall Probe.Bump 2\nexpect field Probe.count 2"), app::ScenarioRunner::Passed)
        << err.str();
    EXPECT_EQ(probe->count, 2);
    loop.world().find("Holder")->setActive(false);
    EXPECT_EQ(run("expect field Probe.count 100"), app::ScenarioRunner::Passed) << "with no live one, the first inactive one";

    // Level is not among the fields Probe visits, so the set reaches the static. AppController has
    // no component in this tree, yet its static can be read. The select command writes the map,
    // level and player into the statics checked below.
    EXPECT_EQ(run("set Probe.Level 4\nselect map=2 level=7 player=1\nexpect field AppController.SelectedLevelId 7"),
              app::ScenarioRunner::Passed)
        << err.str();
    EXPECT_EQ(Probe::Level, 4);
    EXPECT_EQ(AppController::SelectedEnvironment, 2);
    EXPECT_EQ(AppController::SelectedLevelId, 7);
    EXPECT_EQ(PlayerSelManager::SelectedPlayerNum, 1);
    // select accepts known keys only; any other makes the script unrunnable.
    EXPECT_EQ(run("select mode=3"), app::ScenarioRunner::Unrunnable);
}

// The script writes preferences of both kinds and reads them back, then moves a fake clock across
// midnight at the end of February in a leap year.
TEST_F(ScenarioTest, PrefsLogAndClockCommands) {
    engine::Log::info("probe says hello");
    // Half speed makes the two kinds of time differ: 40 unscaled seconds after 23:59:30 is
    // 00:00:10 on 1 March, whereas scaled time would give 23:59:50 on the old day.
    engine::Time::setTimeScale(0.5f);
    const int status = run(R"(
prefs set-int Coins 120
prefs set-string Name "Billy"
expect prefs-int Coins 120
expect prefs-string Name "Billy"
expect prefs-absent Gems
expect log "says hello"
expect no-log "says goodbye"
expect time-scale 0.5
fake-now "2024/02/29 23:59:30"
advance 40
)");
    // The time scale belongs to the process, so it is put back before any check and later tests
    // run at normal speed.
    engine::Time::setTimeScale(1.0f);
    EXPECT_EQ(status, app::ScenarioRunner::Passed) << err.str();
    EXPECT_EQ(engine::PrefsStore::instance().getInt("Coins"), 120);
    EXPECT_EQ(engine::LocalDateTime::now().format(), "2024/03/01 00:00:10") << "the fake clock runs with unscaled time";
    // The fake clock is also shared by the process and would otherwise stay set for later tests.
    engine::LocalDateTime::clearFakeNow();

    const std::vector<std::pair<std::string, std::string>> failures = {
        {"expect prefs-int Name 1", "expected prefs-int Name = 1, got the string \"Billy\""},
        {"expect prefs-string Coins \"120\"", "got the int 120"},
        {"expect prefs-int Gems 0", "got no such key"},
        {"expect prefs-absent Coins", "expected no prefs key Coins, got 120"},
        {"prefs clear\nexpect prefs-int Coins 120", "probe.scn:2: expected prefs-int Coins = 120, got no such key"},
        {"expect no-log \"says hello\"", "got \"probe says hello\""},
        {"expect log \"says goodbye\"", "expected a log line containing \"says goodbye\", got none"},
    };
    // The order matters: the entry with prefs clear removes Coins and Name, so the ones that need
    // them come before it. A key stored as one type and asked for as the other is a failed
    // expectation, not a conversion.
    for (const auto& [text, message] : failures) {
        EXPECT_EQ(run(text), app::ScenarioRunner::Failed) << text;
        EXPECT_NE(err.str().find(message), std::string::npos) << text << "\n got: " << err.str();
    }
}

// The tree is indented by two spaces for each level. Printing the fields of Probe picks Holder's,
// the active one, and lists the static after the name it was registered under.
TEST_F(ScenarioTest, PrintCommandsShowTheTreeAndFields) {
    ASSERT_EQ(run("print tree\nprint fields Probe"), app::ScenarioRunner::Passed) << err.str();
    const std::string text = out.str();
    // Looks for each piece anywhere in the output, so the order of the lines is not checked.
    for (const char* line : {"Root [active]\n", "  Stash [inactive]: Probe\n", "    Hidden [active, parent inactive]: Button\n",
                             "  Go [active]: Button\n", "Probe on Root/Holder:\n", "  speed = 2.5\n",
                             "  target = Root/Panel\n", "  Level (static) = 0\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
}

// ---------------------------------------------------------------------------------------------
// Window settings

TEST(WindowSettings, RemembersFullscreenAndKeepsOtherKeys) {
    // The folder is not created yet, so the first load meets a missing folder as well as a missing
    // file.
    const fs::path dir = fs::temp_directory_path() / ("th-window-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path file = dir / "window.json";
    EXPECT_FALSE(app::WindowSettings::load(file).fullscreen) << "no file: windowed";

    fs::create_directories(dir);
    std::ofstream(file) << R"({"fullscreen": "yes", "display": 1})";
    EXPECT_FALSE(app::WindowSettings::load(file).fullscreen) << "a bad value falls back to windowed";

    // Saving over the file with the bad value replaces fullscreen and has to carry the display key
    // across, although WindowSettings is given nothing but the fullscreen choice.
    app::WindowSettings{true}.save(file);
    EXPECT_TRUE(app::WindowSettings::load(file).fullscreen);
    std::ifstream in(file);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("\"display\": 1"), std::string::npos) << saved;

    // Text that cannot be parsed gives the windowed default instead of an exception.
    std::ofstream(file) << "not json";
    EXPECT_FALSE(app::WindowSettings::load(file).fullscreen);
    fs::remove_all(dir);
}

// A save replaces the file in one step instead of rewriting it in place, so a kill mid-save leaves
// the old settings whole: another link to the old file still reads the old text, complete.
TEST(WindowSettings, ASaveReplacesTheFileInsteadOfRewritingIt) {
    const fs::path dir = fs::temp_directory_path() / ("th-window-replace-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "window.json";
    const std::string old = R"({"fullscreen": false, "display": 1})";
    std::ofstream(file) << old;
    // A hard link is a second name for the same data on disk. Writing into window.json would
    // change what old.json shows; putting a new file under that name leaves it alone.
    fs::create_hard_link(file, dir / "old.json");

    ASSERT_TRUE(app::WindowSettings{true}.save(file));
    EXPECT_TRUE(app::WindowSettings::load(file).fullscreen);
    std::ifstream in(dir / "old.json");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), old);
    EXPECT_FALSE(fs::exists(dir / "window.json.tmp")) << "a finished save leaves no temporary file";
    fs::remove_all(dir);
}

// ---------------------------------------------------------------------------------------------
// The real executable

struct BinaryRun {
    // The exit status, or -1 if the program did not exit normally.
    int status;
    std::string err;
};

// Runs the built program through the shell, waits for it and returns its exit status with all it
// wrote to stderr. The arguments are pasted in as they are, so callers put quotes around paths.
// The folder must exist already, because the shell opens the two output files there, and each run
// overwrites those of the run before.
BinaryRun runBinary(const std::string& args, const fs::path& dir) {
    const fs::path errFile = dir / "stderr.txt";
    const std::string command = std::string("'") + TH_TINYHAVOC_BINARY + "' " + args + " >'" + (dir / "stdout.txt").string() +
                                "' 2>'" + errFile.string() + "'";
    const int raw = std::system(command.c_str());
    std::ifstream in(errFile);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
}

// The data folder is not made beforehand, so the good run also has to create it for the log and
// the preferences. In the bad run --frames is the last word and lacks its value; the whole of
// stderr must then be that single line.
TEST(Executable, HeadlessRunWritesTheLogAndBadUsageExitsTwo) {
    const fs::path dir = fs::temp_directory_path() / ("th-app-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path data = dir / "data";

    const BinaryRun ok = runBinary("--headless --frames 5 --data-dir '" + data.string() + "'", dir);
    EXPECT_EQ(ok.status, 0) << ok.err;
    std::ifstream log(data / "tinyhavoc.log");
    ASSERT_TRUE(log) << "the log file is in the data directory";
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Tiny Havoc starting headless"), std::string::npos) << text;
    EXPECT_NE(text.find("exiting with status 0"), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(data / "prefs.db"));

    const BinaryRun bad = runBinary("--headless --frames", dir);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "tinyhavoc: --frames needs a value: --frames N\n");
    fs::remove_all(dir);
}

TEST(Executable, AssetsFolderThatCannotBeStatedIsBadUsage) {
    const fs::path dir = fs::temp_directory_path() / ("th-app-assets-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::create_symlink("loop", dir / "loop"); // a symlink to itself: stat fails with ELOOP
    const std::string data = " --data-dir '" + (dir / "data").string() + "'";
    // Three paths for which asking the system about the file fails in different ways: a name
    // longer than common file systems allow, a link that leads to itself and a path that does not
    // exist. All must end as bad usage with status 2, not as a crash.
    for (const std::string& assets : {std::string(300, 'x'), (dir / "loop").string(), (dir / "missing").string()}) {
        const BinaryRun run = runBinary("--headless --frames 1 --assets '" + assets + "'" + data, dir);
        EXPECT_EQ(run.status, 2) << assets << ": " << run.err;
        // rfind from position 0 gives 0 when the text starts with this message, so nothing may be
        // printed ahead of it.
        EXPECT_EQ(run.err.rfind("tinyhavoc: --assets: no folder", 0), 0u) << run.err;
    }
    fs::remove_all(dir);
}

// /dev/zero can be read without end, so the kind of file has to be checked before its contents are
// read. A folder is refused with the same message.
TEST(Executable, ScenarioFileMustBeASmallRegularFile) {
    const fs::path dir = fs::temp_directory_path() / ("th-app-scenario-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // One byte over the limit. Being all #, the contents would count as a comment, so the size is
    // the reason for refusing it.
    std::ofstream(dir / "huge.scn") << std::string(app::ScenarioRunner::kMaxFileBytes + 1, '#');
    const std::string data = " --data-dir '" + (dir / "data").string() + "'";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/dev/zero", "cannot read the scenario file (not a regular file)"},
        {dir.string(), "cannot read the scenario file (not a regular file)"},
        {(dir / "huge.scn").string(), "cannot read the scenario file (larger than"},
    };
    for (const auto& [file, error] : cases) {
        const BinaryRun run = runBinary("--headless --scenario '" + file + "'" + data, dir);
        EXPECT_EQ(run.status, 2) << file << ": " << run.err;
        EXPECT_NE(run.err.find(error), std::string::npos) << run.err;
    }
    fs::remove_all(dir);
}

} // namespace
