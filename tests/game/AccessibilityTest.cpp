/*
 * Exercises the accessibility choices from the stored numbers up to the running game. Stored
 * preferences are loaded into process-wide options, and the tests then check what those options do
 * to captions and to text size. The direction rules for sounds and for the hunter's edge are
 * checked as plain functions on viewport points, without a world. The last test starts the real
 * executable twice on one data folder to show that menu choices outlive the process. Because
 * options and preferences are shared by the whole process, several tests finish by emptying the
 * store and loading again.
 */
#include "LevelUiTestWorld.h"

#include "engine/ui/Text.h"
#include "game/Enemies/DangerEdgeTint.h"
#include "game/GameSCripts/AccessibilityLook.h"
#include "game/GameSCripts/CaptionFeed.h"
#include "game/Shared/AccessibilityOptions.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

using namespace levelui;
using engine::PrefsStore;

// Each key falls back by itself: in the last case TextSize -1 becomes Normal while ReducedMotion 1
// still loads as true. Captions 7 reads as false, so a switch does not treat every non-zero number
// as on.
TEST(AccessibilityOptions, StoredValuesLoadAndBadOnesFallBackToDefaults) {
    TestWorld w;
    struct Case {
        std::map<std::string, int> stored;
        bool captions, contrast, motion;
        int size;
    };
    const Case cases[] = {
        {{}, false, false, false, AccessibilityOptions::Normal},
        {{{"Captions", 1}, {"HighContrast", 1}, {"ReducedMotion", 1}, {"TextSize", 2}}, true, true, true, 2},
        {{{"Captions", 7}, {"TextSize", 3}}, false, false, false, AccessibilityOptions::Normal},
        {{{"TextSize", -1}, {"ReducedMotion", 1}}, false, false, true, AccessibilityOptions::Normal},
    };
    for (const Case& c : cases) {
        // Without this, keys of the case before would remain: HighContrast 1 from the second case
        // would make the third one load as true.
        PrefsStore::instance().deleteAll();
        for (const auto& [key, value] : c.stored) PrefsStore::instance().setInt(key, value);
        AccessibilityOptions::Load();
        EXPECT_EQ(AccessibilityOptions::captions(), c.captions);
        EXPECT_EQ(AccessibilityOptions::highContrast(), c.contrast);
        EXPECT_EQ(AccessibilityOptions::reducedMotion(), c.motion);
        EXPECT_EQ(AccessibilityOptions::textSize(), c.size);
    }
}

// The setters write to the store at once, so the numbers can be read there without a separate
// save. The second Load then checks the way back from store to options.
TEST(AccessibilityOptions, ChoicesAreSavedAndReadBack) {
    TestWorld w;
    AccessibilityOptions::Load();
    AccessibilityOptions::setCaptions(true);
    AccessibilityOptions::setTextSize(AccessibilityOptions::Large);
    AccessibilityOptions::setTextSize(9); // ignored, with a warning
    AccessibilityOptions::setReducedMotion(true);
    EXPECT_EQ(PrefsStore::instance().getInt("Captions"), 1);
    // The refused 9 must leave the 1 (Large) written by the call before it, rather than clear the
    // key or clamp to the largest size.
    EXPECT_EQ(PrefsStore::instance().getInt("TextSize"), 1);
    EXPECT_EQ(PrefsStore::instance().getInt("ReducedMotion"), 1);
    EXPECT_EQ(countLog("text size 9 does not exist"), 1);
    AccessibilityOptions::Load();
    EXPECT_TRUE(AccessibilityOptions::captions());
    EXPECT_FLOAT_EQ(AccessibilityOptions::textScale(), 1.25f);
    // Emptying the store and loading again keeps these choices from reaching tests that run later
    // in the same process.
    PrefsStore::instance().deleteAll();
    AccessibilityOptions::Load();
}

// In these points x runs from 0 to 1 across the picture and a negative z lies behind the camera.
// The arrow turns sideways when x leaves that range; x 0.9 is still inside, so it gives up in
// front and down behind.
TEST(CaptionFeed, ArrowPointsWhereTheSoundIsAsTheCameraSeesIt) {
    struct Case {
        glm::vec3 viewport;
        std::string arrow;
    } const cases[] = {
        {{0.5f, 0.5f, 5.0f}, "↑"},
        {{0.9f, 0.2f, 5.0f}, "↑"},
        {{-0.3f, 0.5f, 5.0f}, "←"},
        {{1.4f, 0.5f, 5.0f}, "→"},
        {{0.5f, 0.5f, -5.0f}, "↓"},
        {{0.9f, 0.5f, -5.0f}, "↓"},
        // Behind the camera the picture is mirrored: far "right" there is to the left.
        {{1.6f, 0.5f, -2.0f}, "←"},
        {{-0.8f, 0.5f, -2.0f}, "→"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptionFeed::ArrowFor(c.viewport), c.arrow) << c.viewport.x << " " << c.viewport.z;
}

// Read returns false and names the place in the document by a slash-separated path. The expected
// text is searched for as a part of the error, so an error may say more than is listed here.
TEST(CaptionFeed, CaptionsFileErrorsNameWhere) {
    struct Case {
        const char* document;
        const char* error;
    } const cases[] = {
        {R"([1, 2])", "/captions: expected an object"},
        {R"({"captions": []})", "/captions: expected an object"},
        {R"({"captions": {"Crash": 3}})", "/captions/Crash: expected a non-empty text, got 3"},
        {R"({"captions": {"Crash": ""}})", "/captions/Crash: expected a non-empty text"},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> out;
        std::string error;
        EXPECT_FALSE(CaptionFeed::Read(Json::parse(c.document), out, error)) << c.document;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::map<std::string, std::string> out;
    std::string error;
    EXPECT_TRUE(CaptionFeed::Read(Json::parse(R"({"captions": {"Crash": "[Crash]"}})"), out, error));
    EXPECT_EQ(out["Crash"], "[Crash]");
}

// Heard is static and finds the feed in the scene, so sounds are reported without a pointer to it.
// Both the option and a caption entry for the sound are needed before a line appears.
TEST(CaptionFeed, ShowsCaptionedSoundsWhileOnAtMostThreeThenFades) {
    TestWorld w;
    AccessibilityOptions::Load();
    w.build(Json::array({object("Feed", {component("RectTransform"), component("CaptionFeed")})}));
    w.frames(1);
    CaptionFeed* feed = w.get<CaptionFeed>("Feed");
    ASSERT_NE(feed, nullptr);
    CaptionFeed::Heard("Crash", std::nullopt);
    EXPECT_EQ(feed->shownLines, 0) << "captions are off by default";

    AccessibilityOptions::setCaptions(true);
    CaptionFeed::Heard("Btn1Sound", std::nullopt); // no caption entry
    EXPECT_EQ(feed->shownLines, 0);
    // Crash, HumanShout and GlassBroke fill the three lines. The second Crash renews its own,
    // which leaves HumanShout as the oldest, so BoxHit pushes that one out and the glass line
    // stays.
    for (const char* sound : {"Crash", "HumanShout", "GlassBroke", "Crash", "BoxHit"}) CaptionFeed::Heard(sound, {});
    // A repeated sound renews its line; the oldest gives way past three.
    EXPECT_EQ(feed->shownLines, 3);
    EXPECT_EQ(feed->lastCaption, "[Bang]");
    EXPECT_EQ(w.get<engine::Text>("Feed/Caption2/Words")->text, "[Glass breaks]");
    // After 2.2 seconds the line is still there but partly transparent; at 2.7 seconds in all it
    // must be gone and its object inactive.
    w.seconds(2.2);
    EXPECT_LT(w.get<engine::Text>("Feed/Caption0/Words")->color.a, 0.9f) << "fading near its end";
    w.seconds(0.5);
    EXPECT_EQ(feed->shownLines, 0);
    EXPECT_FALSE(w.active("Feed/Caption0"));
    PrefsStore::instance().deleteAll();
    AccessibilityOptions::Load();
}

// A point inside the picture gives -1, meaning no edge. Past it, y above 1 is the top and below 0
// the bottom; the centred point behind the camera also maps to the bottom. Strength is 1 at
// distance 2, half at 17, and stays at 0 rather than going negative at 40.
TEST(DangerEdgeTint, EdgeNearestTheHunterAndStrongerWhenClose) {
    struct Case {
        glm::vec3 viewport;
        int edge;
    } const cases[] = {
        {{0.5f, 0.5f, 4.0f}, -1},
        {{-0.2f, 0.5f, 4.0f}, DangerEdgeTint::Left},
        {{1.3f, 0.9f, 4.0f}, DangerEdgeTint::Right},
        {{0.6f, 1.5f, 4.0f}, DangerEdgeTint::Top},
        {{0.5f, -0.4f, 4.0f}, DangerEdgeTint::Bottom},
        {{0.5f, 0.5f, -3.0f}, DangerEdgeTint::Bottom},
    };
    for (const Case& c : cases) EXPECT_EQ(DangerEdgeTint::EdgeFor(c.viewport), c.edge);
    DangerEdgeTint tint;
    EXPECT_FLOAT_EQ(tint.StrengthAt(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(tint.StrengthAt(17.0f), 0.5f);
    EXPECT_FLOAT_EQ(tint.StrengthAt(40.0f), 0.0f);
}

// Covers a text of fixed size and one that already fits itself to its box. At Largest the scale is
// 1.5, so the fixed 40 becomes a best fit from 40 to 60: it may grow if the box has room but not
// shrink below its own size. The label keeps its minimum of 20 and its maximum goes from 44 to 66.
TEST(AccessibilityLook, LargerTextGrowsOnlyAsFarAsItsBoxAndNormalRestoresIt) {
    TestWorld w;
    const Json text = component("Text", {{"text", "03:00"}, {"fontSize", 40}});
    const Json fit = component("Text", {{"text", "OK"}, {"bestFit", true}, {"minSize", 20}, {"maxSize", 44}});
    w.build(
        Json::array({object("Canvas", {component("Canvas"), component("RectTransform"), component("AccessibilityLook")},
                            Json::array({object("Timer", {component("RectTransform"), text}),
                                         object("Label", {component("RectTransform"), fit})}))}));
    w.frames(1);
    auto* timer = w.get<engine::Text>("Canvas/Timer");
    auto* label = w.get<engine::Text>("Canvas/Label");
    EXPECT_FALSE(timer->bestFit);

    AccessibilityOptions::setTextSize(AccessibilityOptions::Largest);
    // A frame runs between the choice and the checks to give the AccessibilityLook on the canvas
    // its turn to update the texts below it.
    w.frames(1);
    EXPECT_TRUE(timer->bestFit);
    EXPECT_EQ(timer->minSize, 40);
    EXPECT_EQ(timer->maxSize, 60);
    EXPECT_EQ(label->minSize, 20);
    EXPECT_EQ(label->maxSize, 66);

    AccessibilityOptions::setTextSize(AccessibilityOptions::Normal);
    w.frames(1);
    // Going back has to undo the switch to best fit as well as the numbers, so the values from
    // before the change must be remembered.
    EXPECT_FALSE(timer->bestFit);
    EXPECT_EQ(timer->fontSize, 40);
    EXPECT_EQ(label->maxSize, 44);
    PrefsStore::instance().deleteAll();
    AccessibilityOptions::Load();
}

namespace {

// Runs one script in a fresh process of the real game and returns its exit status, or -1 if it did
// not exit normally, for example when a signal ended it. Scripts run with the same dir share its
// data folder, which is how preferences pass from one run to the next.
int RunScenario(const std::filesystem::path& dir, const std::string& name, const std::string& text) {
    // The unnamed stream closes at the end of this statement, so the script is fully on disk
    // before the game opens it.
    std::ofstream(dir / name) << text;
    const std::string command = std::string("'") + TH_TINYHAVOC_BINARY + "' --headless --data-dir '" +
                                (dir / "data").string() + "' --scenario '" + (dir / name).string() + "' >'" +
                                (dir / (name + ".out")).string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

} // namespace

TEST(AccessibilityOptions, ChoicesMadeInTheMenuSurviveARestart) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("th-access-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Escape is held for one frame and released for another, so the game sees both the press and
    // the release before the settings button is used.
    EXPECT_EQ(RunScenario(dir, "choose.scn", R"(prefs clear
prefs set-int firstTime 2
prefs set-int TutorialDone 1
load 1
advance 0.2
key escape down
frames 1
key escape up
frames 1
press SettingsButton
frames 1
press AccessibilityButton
press Canvas/AccessibilityPanel/CaptionsOn
press Canvas/AccessibilityPanel/TextLargest
press Canvas/AccessibilityPanel/MotionOn
)"),
              0);
    // The preferences are checked before the level loads, so they show what the first process left
    // on disk. The checks after that cover the loaded look, where contrast was not chosen and
    // stays false, and the ticks in the menu.
    EXPECT_EQ(RunScenario(dir, "after.scn", R"(expect prefs-int Captions 1
expect prefs-int TextSize 2
expect prefs-int ReducedMotion 1
load 1
frames 2
expect field AccessibilityLook.appliedScale 1.5
expect field AccessibilityLook.appliedContrast false
key escape down
frames 1
key escape up
frames 1
press SettingsButton
frames 1
press AccessibilityButton
frames 1
expect text Canvas/AccessibilityPanel/TextLargest/Label "✓ LARGEST"
expect text Canvas/AccessibilityPanel/MotionOn/Label "✓ ON"
)"),
              0);
    // After a failure the folder stays, with the scripts and the .out files holding what the game
    // printed.
    if (!HasFailure()) fs::remove_all(dir);
}
