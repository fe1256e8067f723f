// The level spine of the gameplay scene: the countdown, the game manager's win and loss, the level
// setup and the data catalogues. Worlds are built from the scenario fixture's gameplay scene, patched
// per case.

#include "app/GameLoop.h"
#include "app/ScenarioRunner.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRegistry.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/AudioManager.h"
#include "game/GameSCripts/B_Timer.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/LvlManager.h"
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"
#include "game/GameSCripts/ModeManager.h"
#include "game/GameSCripts/RegisterLevelSpine.h"
#include "game/GameSCripts/RegisterLevelUi.h"
#include "game/GameSCripts/Scriptables/CatalogueLoader.h"
#include "game/GameSCripts/Scriptables/EnemyCardList.h"
#include "game/GameSCripts/Scriptables/LevelCardList.h"
#include "game/GameSCripts/Scriptables/LevelObjectives.h"
#include "game/GameSCripts/Scriptables/PlayerCardList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Json;
using engine::PrefsStore;

namespace {

// The path comes from __FILE__, two folders up from this source and then down into the scenario
// fixtures, so the tests find their data without a configured asset root.
const fs::path kFixture = fs::path(__FILE__).parent_path().parent_path() / "scenarios" / "fixtures" / "levelspine";
// A float, so it lies a hair above one sixtieth; Play::advance rounds to make up for that.
constexpr float kFrame = 1.0f / 60.0f;

Json readJson(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

/// The object at a '/'-separated path of names in a scene document.
Json& objectAt(Json& doc, const std::string& path) {
    // Walks one level per name. For "Modes/Map0/Level1" the search starts in "objects", then moves
    // into the children of Modes and then of Map0. The result points into doc, so writing through
    // it patches the document itself.
    Json* list = &doc["objects"];
    Json* found = nullptr;
    std::stringstream parts(path);
    for (std::string name; std::getline(parts, name, '/');) {
        if (found) list = &found->at("children");
        found = nullptr;
        // The loop does not stop at a match, so the last of several siblings with the same name
        // wins.
        for (auto& o : *list)
            if (o.at("name") == name) found = &o;
        if (!found) throw std::runtime_error("no object " + path);
    }
    return *found;
}

// Returns the fields of the first component of that type as a reference into doc. Patches made
// through it take effect only if they are made before the document is handed to Play.
Json& fieldsOf(Json& doc, const std::string& path, const std::string& type) {
    for (auto& c : objectAt(doc, path)["components"])
        if (c["type"] == type) return c["fields"];
    throw std::runtime_error("no " + type + " on " + path);
}

/// One gameplay scene in a World of its own, stepped at 60 frames a second.
class Play {
public:
    // Takes the document by value, so a test can patch one Json and build several worlds from it.
    // Scene index 3 is the one the restart test expects for the gameplay scene. Load errors are
    // kept rather than raised; a test that needs a faultless load must check errors itself.
    // Because one frame runs here, select() and patches have to come first.
    explicit Play(Json doc) {
        engine::LoadReport report;
        auto data = engine::SceneFile::prepare(std::move(doc), "test-gameplay.json", report);
        engine::SceneFile::build(loop_.world(), data, 3, report);
        errors = report.errors;
        frames(1); // every Start, the level setup among them
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) loop_.frame(kFrame);
    }
    // Rounds to whole frames instead of truncating. 5 s divided by the float step is about
    // 299.99998, which a plain cast would turn into 299 frames; lround gives 300.
    void advance(double seconds) { frames(static_cast<int>(std::lround(seconds / kFrame))); }
    // The flag lets the search reach switched-off objects, which the panel checks depend on since
    // most panels start hidden or get hidden.
    GameObject* find(const std::string& name) { return loop_.world().find(name, true); }
    // Looks at the whole parent chain, not just the object's own switch. A missing object also
    // counts as inactive, so a false result alone does not prove that the name exists in the
    // scene.
    bool active(const std::string& name) {
        GameObject* o = find(name);
        return o && o->activeInHierarchy();
    }
    // A missing object or label gives a readable placeholder instead of a null access, so the
    // failed comparison names the label that was not found.
    std::string text(const std::string& name) {
        GameObject* o = find(name);
        auto* t = o ? o->getComponent<engine::Text>() : nullptr;
        return t ? t->text : "<no label " + name + ">";
    }
    float fill(const std::string& name) { return find(name)->getComponent<engine::Image>()->fillAmount; }
    // Looked up through the static instance on each call. A scene reload brings a new manager, so
    // a reference kept from before the reload must not be used after it.
    GameManager& gm() { return *GameManager::Instance.get(); }
    LvlManager& level() { return *LvlManager::Instance.get(); }
    B_Timer& timer() { return *B_Timer::instance.get(); }
    void run() { gm()._isGameRunning = true; } // what the intro cutscene does when it hands over
    engine::World& world() { return loop_.world(); }

    // Errors from both preparing and building the scene, in the order they were reported.
    std::vector<std::string> errors;

private:
    app::GameLoop loop_;
};

// The default of -999 tells a key that was never written apart from a stored 0, which the loss
// test uses to show that no progress was saved.
int prefsInt(const std::string& key) { return PrefsStore::instance().getInt(key, -999); }

// Much of what these tests touch is static or a singleton: preferences, the selection, the time
// scale, the random generator, the log and the assets root. The fixture puts it into a known state
// before each test and restores the root afterwards, so the tests do not depend on their order.
class LevelSpineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The types must be registered before a scene is built, since scene documents name
        // components by type.
        engine::registerEngineComponents();
        registerGameComponents();
        registerLevelUi(engine::ComponentRegistry::instance());
        registerLevelSpine(engine::ComponentRegistry::instance());
        engine::AudioSystem::configure(engine::AudioSystem::Backend::Null);
        // Must be read before useRoot replaces it, or TearDown would have nothing to go back to.
        oldRoot_ = engine::Assets::root();
        useRoot(kFixture);
        PrefsStore::instance().deleteAll();
        AppController::ResetStatics();
        PlayerSelManager::SelectedPlayerNum = 0;
        // Two tests set the scale to 0, and a leftover 0 would stop the countdowns of the next
        // world.
        engine::Time::setTimeScale(1.0f);
        engine::Random::seed(1);
        // Tests search the log history for messages, so lines from an earlier test must not be
        // there to match.
        engine::Log::clearHistory();
    }
    void TearDown() override {
        useRoot(oldRoot_);
        engine::Time::setTimeScale(1.0f);
        PrefsStore::instance().deleteAll();
        AppController::ResetStatics();
        PlayerSelManager::SelectedPlayerNum = 0;
    }
    // Catalogues and templates are cached, and the same relative path, such as
    // data/PlayerCardList.json, exists under more than one root here. Without clearing both caches
    // a test could be given the previous folder's content.
    static void useRoot(const fs::path& root) {
        engine::Assets::setRoot(root);
        CatalogueLoader::clearCache();
        engine::Instantiate::clearTemplateCache();
    }
    // Reads the file anew on each call, so one test's patches never reach another.
    static Json gameplay() { return readJson(kFixture / "scenes" / "gameplay.json"); }
    // Indices count from 0, so level 1 selects the object named Level2. Call this before
    // constructing Play, whose first frame sets up the level. The player index is written on each
    // call, falling back to 0 when omitted.
    static void select(int map, int level, int player = 0) {
        AppController::SelectedEnvironment = map;
        AppController::SelectedLevelId = level;
        PlayerSelManager::SelectedPlayerNum = player;
    }

    fs::path oldRoot_;
};

// ---------------------------------------------------------------------------------------------
// Countdown timer

TEST_F(LevelSpineTest, ConvertTimeGivesMinutesAndSecondsWithLeadingZeros) {
    // Minutes do not roll over into hours: 3725 s is 62 * 60 + 5, shown as 62:05. A negative time
    // is shown as zero.
    const std::pair<int, const char*> cases[] = {{0, "00:00"},   {9, "00:09"},   {59, "00:59"},
                                                 {60, "01:00"},  {100, "01:40"}, {599, "09:59"},
                                                 {600, "10:00"}, {3725, "62:05"}, {-3, "00:00"}};
    for (const auto& [seconds, shown] : cases) EXPECT_EQ(B_Timer::convertTime(seconds), shown) << seconds;
}

TEST_F(LevelSpineTest, TimerShowsTheLevelTimeAtOnceAndCountsOnlyWhileTheLevelRuns) {
    Json doc = gameplay();
    // 90 differs from the timer's own 100, so the label shows which of the two values was used.
    fieldsOf(doc, "Modes/Map0/Level1", "LvlManager")["totaltime"] = 90.0;
    Play p(doc);
    EXPECT_EQ(p.text("TimerText"), "01:30") << "the level's time replaces the timer's own 100 s at once";
    p.advance(5);
    EXPECT_EQ(p.text("TimerText"), "01:30") << "the intro does not count";
    EXPECT_FLOAT_EQ(p.timer()._time, 90.0f);

    p.run();
    // Seeded with the label before the first running frame, because 01:30 is gone one frame later:
    // 90 - 1/60 already truncates to 89.
    std::vector<std::string> shown{p.text("TimerText")};
    // After 150 frames 87.5 s are left, which truncates to 01:27. Recording only changes gives
    // four entries from 90 down to 87 and would expose a skipped or repeated second.
    for (int i = 0; i < 150; ++i) { // 2.5 s
        p.frames(1);
        if (shown.back() != p.text("TimerText")) shown.push_back(p.text("TimerText"));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"01:30", "01:29", "01:28", "01:27"}))
        << "the label changes only when the whole second does";

    p.gm()._isGameRunning = false; // the revive offer, or the end of the level
    // Stopping the game manager's run flag is all that holds the timer; the 30 s that follow would
    // otherwise bring the time far below its present value.
    const float held = p.timer()._time;
    p.advance(30);
    EXPECT_FLOAT_EQ(p.timer()._time, held);
    EXPECT_EQ(p.text("TimerText"), "01:27");
}

TEST_F(LevelSpineTest, LowTimePanelLightsDuringSecondFifteenAndTheTimerNeverHidesIt) {
    Play p(gameplay());
    p.run();
    // 16.2 s less 0.1 s is 16.1, still second 16, so the panel stays dark. Another 0.2 s gives
    // 15.9, whose whole second is 15.
    p.timer()._time = 16.2f;
    p.advance(0.1);
    EXPECT_FALSE(p.active("LessTimePanel"));
    p.advance(0.2); // 15.9
    EXPECT_TRUE(p.active("LessTimePanel"));
    // Hiding the panel by hand shows whether the timer switches it on again. It does during second
    // 15, and below, in second 14, it leaves the panel as it finds it.
    p.find("LessTimePanel")->setActive(false);
    p.frames(1);
    EXPECT_TRUE(p.active("LessTimePanel")) << "shown again on every frame of second 15";
    p.advance(1.0); // 14.x
    p.find("LessTimePanel")->setActive(false);
    p.frames(5);
    EXPECT_FALSE(p.active("LessTimePanel"));
}

TEST_F(LevelSpineTest, ExpiryShowsZeroRaisesTheEventOnceAndTheFailurePanelFollows) {
    Play p(gameplay());
    int raised = 0;
    // The event is static and outlives this world, while the lambda holds a reference to the local
    // counter. It has to be unsubscribed before the test returns, which is why the checks in
    // between are EXPECTs: a failing ASSERT would return early and leave the subscription behind.
    auto token = B_Timer::OnTimeUp.subscribe([&] { ++raised; });
    p.run();
    p.timer()._time = 0.3f;
    // The time runs out about 0.3 s in, so roughly 0.1 s of expired state has passed when the
    // checks run. That is long enough to catch an event that is raised again on each frame.
    p.advance(0.4);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(p.timer().timeUp);
    EXPECT_LE(p.timer()._time, 0.0f);
    EXPECT_EQ(p.text("TimerText"), "00:00") << "a time just below zero truncates to 0";
    EXPECT_TRUE(p.active("Timesuppanel"));
    EXPECT_FALSE(p.active("Joystick"));

    p.advance(1.8); // 2 s after the time ran out, less a frame or so
    EXPECT_TRUE(p.active("Timesuppanel"));
    // Now about 2.1 s after expiry: the panel closes and the loss is declared at the 2 s mark.
    p.advance(0.2);
    EXPECT_FALSE(p.active("Timesuppanel"));
    EXPECT_FALSE(p.gm()._isGameRunning) << "the loss";
    // The loss is about 0.1 s old here, so this reaches 4.9 s after it and the next step 5.2 s,
    // one on each side of the 5 s delay.
    p.advance(4.8);
    EXPECT_FALSE(p.active("LevelFailedPanel"));
    p.advance(0.3);
    EXPECT_TRUE(p.active("LevelFailedPanel")) << "5 s after the loss";
    EXPECT_EQ(raised, 1) << "once per expiry";
    B_Timer::OnTimeUp.unsubscribe(token);
}

TEST_F(LevelSpineTest, CountingUpShowsElapsedTimeLightsTheWarningAtFifteenAndNeverExpires) {
    Play p(gameplay());
    int raised = 0;
    auto token = B_Timer::OnTimeUp.subscribe([&] { ++raised; });
    // The direction is set before the start time, and both before run(), so no frame counts down.
    // 10 s plus 5.5 s gives 15.5, shown as 00:15; 60 s more gives 75.5, shown as 01:15.
    p.timer().forward = true;
    p.timer().setStartTime(10.0f);
    p.run();
    p.advance(5.5);
    EXPECT_EQ(p.text("TimerText"), "00:15");
    EXPECT_TRUE(p.active("LessTimePanel"));
    // A whole minute past the warning shows that counting up has no end that raises the event.
    p.advance(60);
    EXPECT_EQ(p.text("TimerText"), "01:15");
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(p.timer().timeUp);
    B_Timer::OnTimeUp.unsubscribe(token);
}

TEST_F(LevelSpineTest, AStartTimeOfZeroRaisesAtOnceAndWithoutSubscribersNothingHappens) {
    // A bare world with nothing but the timer, instead of Play, because the gameplay scene would
    // supply the manager and the labels this case has to do without.
    app::GameLoop loop;
    GameObject* o = loop.world().createObject("Timer");
    auto* timer = o->addComponent<B_Timer>();
    loop.frame(kFrame);
    timer->setStartTime(0.0f); // no game manager, no HUD, nobody subscribed
    // Checked without a frame in between: setStartTime itself enters the expired state. The frame
    // after it then runs the timer in that state, still with nothing to talk to.
    EXPECT_TRUE(timer->timeUp);
    loop.frame(kFrame);
    timer->setStartTime(20.0f);
    EXPECT_FALSE(timer->timeUp) << "a positive time leaves the expired state";
}

// ---------------------------------------------------------------------------------------------
// Game manager: start, win, loss, prize

TEST_F(LevelSpineTest, PreLevelLabelCountsFiveToZeroOneSecondApartAndStays) {
    Play p(gameplay());
    EXPECT_TRUE(p.active("MainTImeImg"));
    std::vector<std::string> shown{p.text("TimeStart")};
    // Ten seconds of frames, twice the length of the count, so the second half shows that the
    // label rests at 00 : 00.
    for (int i = 0; i < 600; ++i) {
        p.frames(1);
        if (shown.back() != p.text("TimeStart")) shown.push_back(p.text("TimeStart"));
        // With the frame run by Play's constructor, 297 frames or 4.95 s have passed. Four changes
        // have happened, from 05 to 01, and the fifth is due at 5 s, so a count running fast or
        // slow by more than a few frames fails here.
        if (i == 295) {
            EXPECT_EQ(shown.size(), 5u) << "one label a second";
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"00 : 05", "00 : 04", "00 : 03", "00 : 02", "00 : 01", "00 : 00"}));
    EXPECT_TRUE(p.active("MainTImeImg"));
    EXPECT_FALSE(p.gm()._isGameRunning) << "the count neither starts nor stops the level";
}

TEST_F(LevelSpineTest, SceneStartSwitchesTheMusicKeepsTheBoostBadgesAndBuildsTheChosenLevel) {
    // Second level and second character, so a setup that ignored the selection and took the first
    // of each would fail.
    select(0, 1, 1);
    Play p(gameplay());
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // an empty list.
    ASSERT_TRUE(p.errors.empty()) << p.errors.front();
    EXPECT_TRUE(AudioManager::instance->IsPlaying("Game"));
    EXPECT_EQ(p.text("AdText"), "∞") << "the boosts are unlimited: no count over Adcounter's 3";
    EXPECT_EQ(p.text("AdText2"), "∞");
    EXPECT_TRUE(p.active("Map0"));
    EXPECT_FALSE(p.active("Map1"));
    EXPECT_TRUE(p.active("Modes/Map0/Level2"));
    EXPECT_FALSE(p.active("Modes/Map0/Level1"));
    EXPECT_TRUE(p.active("House"));
    // The static instance must belong to the chosen level and not to one of the switched-off ones,
    // since later toy, prop and catch counts go through it.
    EXPECT_EQ(&p.level().gameObject(), p.find("Modes/Map0/Level2"));
    EXPECT_EQ(p.text("CollectObjective"), "Carry 2 toys home and smash 2 things (level 2)");
    EXPECT_EQ(p.text("Counter"), "0 / 2");
    EXPECT_TRUE(p.active("BallIcon"));

    // Character 1 of the baby side comes from its template, at spawn point 0.
    GameObject* player = p.gm().ActivePlayer.get();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->name(), "RedHeadGoat");
    // The Body child tells the template's character from a bare placeholder, which would carry the
    // same name.
    EXPECT_NE(player->transform().find("Body"), nullptr);
    EXPECT_EQ(player->transform().position(), p.find("Modes/Map0/Level2/Spawn0")->transform().position());
    // One ball on each pickup point; the switched-off original stays where it is.
    auto balls = p.world().findAllWithTag("Ball");
    // Asserted, not expected, because the next lines index both entries.
    ASSERT_EQ(balls.size(), 2u);
    EXPECT_EQ(balls[0]->transform().position(), p.find("Modes/Map0/Level2/Pickup0")->transform().position());
    EXPECT_EQ(balls[1]->transform().position(), p.find("Modes/Map0/Level2/Pickup1")->transform().position());
}

// One win: the selection, the preferences before it and what should be stored and shown after it.
struct WinCase {
    const char* what;
    // map and level are indices from 0. storedLevels is the map's progress before the win, and
    // owned is 1 when character 1 of that side already belongs to the player.
    int map, level, storedLevels, owned;
    int expectLevels;
    const char* unlocked; // nullptr: no unlock panel
    bool newMode;
};

TEST_F(LevelSpineTest, WinStoresTheNextLevelAndShowsTheUnlockAndNewModePanelsOnlyWhereDue) {
    // Progress rises by one only when the level played equals the stored count. Level 2 with 2
    // stored gives 3, a replay of level 1 with 5 stored leaves 5, and level 1 with 0 stored leaves
    // 0. The character unlock needs a win on level 1 with character 1 not yet owned.
    const WinCase cases[] = {
        {"baby side, newest level", 0, 0, 0, 0, 1, nullptr, false},
        {"baby side, level 1 unlocks character 1", 0, 1, 1, 0, 2, "RedHeadGoat", false},
        {"baby side, level 1 again with character 1 owned", 0, 1, 5, 1, 5, nullptr, false},
        {"baby side, level 2 opens a new mode", 0, 2, 2, 1, 3, nullptr, true},
        {"human side, level 1 unlocks character 1", 1, 1, 1, 0, 2, "Carlas", false},
        {"human side map 3 uses its own progress key", 3, 1, 0, 1, 0, nullptr, false},
        {"human side, level 2 has no new mode", 1, 2, 2, 1, 3, nullptr, false},
    };
    for (const WinCase& c : cases) {
        SCOPED_TRACE(c.what);
        PrefsStore::instance().deleteAll();
        // Progress is kept per map but ownership per side: map 3 uses uLevels3, yet shares 1Cars1
        // with the other human maps. Map 0 alone is the baby side.
        const std::string levelsKey = "uLevels" + std::to_string(c.map);
        const std::string ownedKey = std::string(c.map == 0 ? "0" : "1") + "Cars1";
        PrefsStore::instance().setInt(levelsKey, c.storedLevels);
        PrefsStore::instance().setInt(ownedKey, c.owned);
        select(c.map, c.level);
        Play p(gameplay());
        p.run();
        // The baby side needs both props and toys, the human side only catches, so each side is
        // won through its own counters.
        if (c.map == 0) {
            p.level().DesCoollector(2);
            p.level().ToyCollector(2);
        } else {
            p.level().EnemyKiller(2);
        }
        // No frame runs between the last count and these checks, so the win, its sound and the
        // stored progress must take effect inside the call itself.
        EXPECT_FALSE(p.gm()._isGameRunning) << "won";
        EXPECT_TRUE(AudioManager::instance->IsPlaying("Wins"));
        EXPECT_FALSE(AudioManager::instance->IsPlaying("Game"));
        EXPECT_EQ(prefsInt(levelsKey), c.expectLevels);
        EXPECT_FALSE(p.active("hitBtn"));
        // 3.9 s and then 4.1 s bracket the 4 s delay of the panel.
        p.advance(3.9);
        EXPECT_FALSE(p.active("LevelCompletePanel")) << "after the win camera shot";
        p.advance(0.2);
        EXPECT_TRUE(p.active("LevelCompletePanel"));
        EXPECT_EQ(p.active("CharacterUnlocked"), c.unlocked != nullptr);
        // An unlock is written as owned at the same time as its panel appears; in the other cases
        // the flag must keep its earlier value.
        EXPECT_EQ(prefsInt(ownedKey), c.unlocked ? 1 : c.owned);
        if (c.unlocked) {
            EXPECT_EQ(p.text("UnlockedCharName"), c.unlocked);
            EXPECT_EQ(p.find("UnlockedCharImg")->getComponent<engine::Image>()->sprite,
                      std::string("sprites/characters/") + c.unlocked + ".png");
        }
        EXPECT_EQ(p.active("NewModeUnlockPanel"), c.newMode);
    }
}

TEST_F(LevelSpineTest, ALevelIsWonOnceAndNeverAfterALossAndALateLossCannotUndoAWin) {
    {
        SCOPED_TRACE("two wins");
        Play p(gameplay());
        p.run();
        p.gm().LvlComplete();
        p.advance(4.1);
        // Read once the complete panel is up and the prize is paid. Any second payment would show
        // as a difference from this amount.
        const int paid = prefsInt("Coins");
        // Three routes to a second win: both entry points of the game manager and the level's own
        // toy counter. The 5 s after them outlast the 4 s win delay, so a delayed payment would be
        // seen too.
        p.gm().LvlComplete();
        p.gm().HumanLevelComp();
        p.level().ToyCollector(5);
        p.advance(5);
        EXPECT_EQ(prefsInt("Coins"), paid);
        EXPECT_EQ(prefsInt("uLevels0"), 1);
        // A late failure (the alligator's delayed call) after the win changes nothing.
        p.gm().LvlFailed();
        // Longer than the 5 s after which a loss shows its panel.
        p.advance(6);
        EXPECT_FALSE(p.active("LevelFailedPanel"));
        EXPECT_TRUE(p.active("LevelCompletePanel"));
    }
    {
        SCOPED_TRACE("win after a loss");
        // The first block stored uLevels0, and the check for -999 below needs that key to be
        // absent.
        PrefsStore::instance().deleteAll();
        Play p(gameplay());
        p.run();
        p.gm().LvlFailed();
        EXPECT_TRUE(AudioManager::instance->IsPlaying("YouLose"));
        EXPECT_TRUE(AudioManager::instance->IsPlaying("Game")) << "until the failure panel";
        // These counts meet the level's objective in full, so it is the earlier loss alone that
        // blocks the win.
        p.level().DesCoollector(2);
        p.level().ToyCollector(2);
        p.gm().LvlComplete();
        p.advance(5.1);
        EXPECT_TRUE(p.active("LevelFailedPanel"));
        EXPECT_FALSE(p.active("LevelCompletePanel"));
        // The default came back, so the lost level never wrote the progress key.
        EXPECT_EQ(prefsInt("uLevels0"), -999);
        EXPECT_FALSE(AudioManager::instance->IsPlaying("Game"));
        // A second failure repeats the sequence; the level stays lost.
        p.gm().LvlFailed();
        p.advance(5.1);
        EXPECT_TRUE(p.active("LevelFailedPanel"));
    }
}

TEST_F(LevelSpineTest, PrizeIsLevelPrizePlus500To999AndMultiplyingCreditsTheNewPrize) {
    // Start values outside the possible range, so the first round replaces both.
    int lowest = 100000, highest = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        PrefsStore::instance().deleteAll();
        // Seeded before the world is built, so each round can be repeated by its seed alone.
        engine::Random::seed(seed);
        select(0, 2); // LevelPrize 300
        Play p(gameplay());
        p.run();
        p.gm().LvlComplete();
        p.advance(4.1);
        const int prize = p.gm().totalCoins();
        lowest = std::min(lowest, prize);
        highest = std::max(highest, prize);
        // The level's prize of 300 plus a draw of 500 to 999 gives 800 to 1299, both ends
        // included.
        ASSERT_GE(prize, 800);
        ASSERT_LE(prize, 1299);
        // The preferences were emptied for this round, so the balance is exactly this one payment.
        EXPECT_EQ(prefsInt("Coins"), prize);
        EXPECT_EQ(p.text("TotalPrizeText"), std::to_string(prize));
        if (seed == 1) {
            // Each reward multiplies the current total, not the first prize. From a prize of 1000,
            // doubling gives 2000 and tripling that gives 6000, which is why the last checks use a
            // factor of 6.
            p.gm().Reward2x();
            EXPECT_EQ(prefsInt("Coins"), 2 * prize) << "credited at once: leaving now keeps it";
            // The balance changes at once, but the label is only compared after 1.1 s, once it has
            // caught up.
            p.advance(1.1);
            EXPECT_EQ(p.text("TotalPrizeText"), std::to_string(2 * prize));
            p.gm().Reward3x();
            p.advance(1.1);
            EXPECT_EQ(prefsInt("Coins"), 6 * prize);
            EXPECT_EQ(p.text("TotalPrizeText"), std::to_string(6 * prize));
        }
    }
    // The range checks alone would also pass for a constant prize. One draw under 150 and one over
    // 350 above the minimum show that the range is really used.
    EXPECT_LT(lowest, 950) << "the draw spreads over its range";
    EXPECT_GT(highest, 1150);
}

TEST_F(LevelSpineTest, ReviveOfferOpensAfterASecondAndItsButtonsFollowThePlayTimeRing) {
    Play p(gameplay());
    p.run();
    p.gm().RevPanel();
    // 0.95 s and then 1.05 s bracket the one second before the offer. Until it opens, the level
    // keeps running.
    p.advance(0.95);
    EXPECT_FALSE(p.active("RevivePanel"));
    EXPECT_TRUE(p.gm()._isGameRunning);
    p.advance(0.1); // the offer opens
    EXPECT_TRUE(p.active("RevivePanel"));
    EXPECT_FALSE(p.gm()._isGameRunning);
    EXPECT_FALSE(p.active("Joystick"));
    p.advance(0.5);
    // The ring empties over 2 s, so after 0.5 s it stands at 1 - 0.5 / 2 = 0.75. The tolerance of
    // 0.03 equals 0.06 s and covers the 0.05 s the offer may already have been open.
    EXPECT_NEAR(p.fill("ReviveFillImage"), 0.75f, 0.03f);
    engine::Time::setTimeScale(0.0f); // paused: the ring stands (after the step under way)
    p.frames(1);
    const float ring = p.fill("ReviveFillImage");
    // Three seconds of frames exceed the ring's whole 2 s, so a ring or button that followed
    // frames or real time instead of play time would give itself away.
    p.advance(3);
    EXPECT_FLOAT_EQ(p.fill("ReviveFillImage"), ring);
    EXPECT_FALSE(p.active("NothanksBtn"));
    engine::Time::setTimeScale(1.0f);
    // The paused stretch does not count, so the open time continues from about 0.5 s. The checks
    // from here on bracket the decline button's appearance between 1.1 s and 1.3 s and the revive
    // button's removal between 1.9 s and 2.1 s.
    p.advance(0.6); // 1.1 s open
    EXPECT_FALSE(p.active("NothanksBtn"));
    p.advance(0.2); // 1.3 s
    EXPECT_TRUE(p.active("NothanksBtn"));
    EXPECT_TRUE(p.active("RevBtn"));
    p.advance(0.6); // 1.9 s
    EXPECT_TRUE(p.active("RevBtn"));
    p.advance(0.2); // 2.1 s
    EXPECT_FALSE(p.active("RevBtn"));
    EXPECT_NEAR(p.fill("ReviveFillImage"), 0.0f, 0.01f);

    // The ring is empty and its button gone, yet the revive is still granted, because the offer
    // has not been declined. The next test covers the other case.
    p.gm().GetRevive();
    EXPECT_TRUE(p.gm()._isGameRunning);
    EXPECT_FALSE(p.active("RevivePanel"));
    EXPECT_TRUE(p.active("Joystick"));
    EXPECT_TRUE(p.active("UIBtnPan"));
}

TEST_F(LevelSpineTest, DecliningTheReviveLosesAndALateReviveRewardIsIgnored) {
    Play p(gameplay());
    p.run();
    p.gm().RevPanel();
    // One second until the offer and 1.5 s of it open, by which time the decline button is
    // showing.
    p.advance(2.5);
    p.gm().NoThanks();
    // The order matters: NoThanks ends the level first, so GetRevive must only log and leave the
    // loss in progress.
    p.gm().GetRevive(); // a reward that arrives after the decline
    EXPECT_FALSE(p.gm()._isGameRunning);
    p.advance(5.1);
    EXPECT_TRUE(p.active("LevelFailedPanel"));
    EXPECT_TRUE(engine::Log::historyContains("GetRevive after the level ended"));
}

TEST_F(LevelSpineTest, RestartReloadsTheGameplaySceneAndTheUnlockButtonOpensTheMenu) {
    auto& scenes = engine::SceneManager::instance();
    // The scene manager is a singleton that other tests use too, so it starts from a reset state
    // and is reset again at the end.
    scenes.reset();
    scenes.setDeterministic(true);
    ASSERT_TRUE(scenes.loadBuildList());
    Play p(gameplay());
    // Restarting from a paused game must bring the time scale back to 1, or the reloaded level
    // would stand still.
    engine::Time::setTimeScale(0.0f);
    p.gm().Restart();
    p.frames(1);
    EXPECT_EQ(scenes.activeSceneIndex(), 3);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    // One more frame for the reloaded scene before its game manager is looked up. The instance is
    // fetched afresh, as the one used for Restart belonged to the old scene.
    p.frames(1);
    ASSERT_NE(GameManager::Instance.get(), nullptr) << "a new game manager";
    GameManager::Instance->Selectunlockedchar();
    EXPECT_TRUE(AppController::ischarunlock);
    // Waits for the menu for at most 120 frames, or 2 s, and stops as soon as it is active. The
    // limit turns a load that never finishes into a failed check instead of a hang.
    for (int i = 0; i < 120 && scenes.activeSceneIndex() != 1; ++i) p.frames(1);
    EXPECT_EQ(scenes.activeSceneIndex(), 1);
    EXPECT_EQ(p.text("Title"), "Main menu");
    scenes.reset();
}

// ---------------------------------------------------------------------------------------------
// Level setup: objectives and fallbacks

struct ObjectiveCase {
    const char* what;
    // The number of pickup points is the number of toys to bring home.
    int pickups;      // pickup points (baby side)
    // The human side has to catch one fewer than there are spawn points: 6 points mean 5 catches.
    int spawnPoints;  // spawn points (human side)
    // One letter per event, each adding 1 to its counter, played in order.
    const char* events; // T toy home, D prop destroyed, K extra baby caught
    int wonAt;        // index of the event that wins, -1: never
};

TEST_F(LevelSpineTest, ObjectiveIsMetAtTheEventThatCompletesTheLastTarget) {
    // With 5 props and 3 pickup points, DDDDDTTT is complete at its eighth event, index 7. In
    // TTDDDDDDT the sixth prop is surplus and the third toy wins at index 8. The last human case
    // stops at 4 of 5 catches, so its toys and props are all that could have won it.
    const ObjectiveCase cases[] = {
        {"props first, then the toys", 3, 3, "DDDDDTTT", 7},
        {"toys first, then the props", 3, 3, "TTTDDDDD", 7},
        {"more props than needed still count", 3, 3, "TTDDDDDDT", 8},
        {"no pickup points: the props alone", 0, 3, "DDDDD", 4},
        {"human side with 6 spawn points: the fifth catch", 3, 6, "KKKKK", 4},
        {"human side: toys and props decide nothing", 3, 6, "TTTDDDDDKKKK", -1},
    };
    for (const ObjectiveCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The side is read from the events, so a human case must contain at least one K.
        const bool human = std::string(c.events).find('K') != std::string::npos;
        select(human ? 1 : 0, 0);
        Json doc = gameplay();
        const std::string path = human ? "Modes/Map1/Level1" : "Modes/Map0/Level1";
        Json& f = fieldsOf(doc, path, "LvlManager");
        f["BreakableItems"] = 5;
        // Emptied first so the fixture's own points do not add to the target; with no points added
        // there is no toy target at all.
        f["PickupPos"] = Json::array();
        // Only the number of points matters here, so the fixture's two are reused in turn: three
        // points become Pickup0, Pickup1, Pickup0. The spawn points below cycle through three in
        // the same way.
        for (int i = 0; i < c.pickups; ++i) f["PickupPos"].push_back("Modes/Map0/Level1/Pickup" + std::to_string(i % 2));
        f["SpawnPos"] = Json::array();
        for (int i = 0; i < c.spawnPoints; ++i) f["SpawnPos"].push_back(path + "/Spawn" + std::to_string(i % 3));
        Play p(doc);
        p.run();
        int wonAt = -1;
        for (int i = 0; c.events[i]; ++i) {
            if (c.events[i] == 'T') p.level().ToyCollector(1);
            if (c.events[i] == 'D') p.level().DesCoollector(1);
            if (c.events[i] == 'K') p.level().EnemyKiller(1);
            // The run flag stays false after the win, so without the wonAt < 0 test each later
            // event would overwrite the index.
            if (!p.gm()._isGameRunning && wonAt < 0) wonAt = i;
        }
        EXPECT_EQ(wonAt, c.wonAt);
    }
}

TEST_F(LevelSpineTest, BadSelectionsLogOneLineAndFallBackToSomethingPlayable) {
    {
        SCOPED_TRACE("level index past the map's last level");
        // The blocks share one log history, so each message searched for has to be distinct. This
        // one counts levels from 0, like the selection: "playing level 2" is the object Level3.
        select(0, 10);
        Play p(gameplay());
        EXPECT_TRUE(p.active("Modes/Map0/Level3"));
        EXPECT_EQ(AppController::SelectedLevelId, 2) << "the win and the unlocks see the level played";
        EXPECT_TRUE(engine::Log::historyContains("Modes: no level 10 in Map0 (3 levels); playing level 2"));
    }
    {
        SCOPED_TRACE("negative level index");
        select(1, -1);
        Play p(gameplay());
        EXPECT_TRUE(p.active("Modes/Map1/Level1"));
        EXPECT_EQ(AppController::SelectedLevelId, 0);
    }
    {
        SCOPED_TRACE("character index past the catalogue");
        select(1, 0, 7);
        Play p(gameplay());
        EXPECT_TRUE(engine::Log::historyContains("GameManager: no character 7 in HumanData (2 there); spawning character 0"));
        // Asserted before the name and tag are read through it.
        ASSERT_NE(p.gm().ActivePlayer.get(), nullptr);
        EXPECT_EQ(p.gm().ActivePlayer->name(), "Marty") << "no template yet: a placeholder named after the character";
        EXPECT_EQ(p.gm().ActivePlayer->tag(), "Player");
    }
    {
        SCOPED_TRACE("map with no mode object");
        select(7, 0);
        // The corrected map is written back to the selection as well, so code that reads it later
        // agrees with the world on screen.
        Play p(gameplay());
        EXPECT_TRUE(engine::Log::historyContains("GameManager: no mode object for map 7 (5 set); playing map 0"));
        EXPECT_EQ(AppController::SelectedEnvironment, 0);
        EXPECT_TRUE(p.active("Modes/Map0/Level1"));
    }
}

TEST_F(LevelSpineTest, LevelObjectivesWhenLinkedGiveTheTimePrizeTargetAndText) {
    Json doc = gameplay();
    // Both levels link the same catalogue, but it has an entry only for the first. That lets one
    // document cover both the override and the fallback.
    fieldsOf(doc, "Modes/Map0/Level1", "LvlManager")["_levelObjectives"] = "data/LevelObjectives.json";
    fieldsOf(doc, "Modes/Map0/Level2", "LvlManager")["_levelObjectives"] = "data/LevelObjectives.json";
    {
        Play p(doc);
        // 75 s from the catalogue entry replaces the time set in the scene, just as the prize, the
        // prop target and the pace below do.
        EXPECT_EQ(p.text("TimerText"), "01:15");
        EXPECT_EQ(p.text("CollectObjective"), "Smash 4 things");
        EXPECT_EQ(p.level().LevelPrize, 250);
        EXPECT_EQ(p.level().BreakableItems, 4);
        EXPECT_FLOAT_EQ(p.level().humanPace.sightScale, 0.5f);
        EXPECT_FLOAT_EQ(p.level().humanPace.chaseSpeed, 4.0f);
        EXPECT_FLOAT_EQ(p.level().humanPace.calmSeconds, 20.0f);
    }
    select(0, 1);
    Play p(doc);
    // This message counts levels from 1, so the selected index 1 appears as level 2.
    EXPECT_TRUE(engine::Log::historyContains("has no level 2 of map 0; the level keeps its own time, prize and objective"));
    EXPECT_EQ(p.text("TimerText"), "00:30");
    EXPECT_EQ(p.level().LevelPrize, 200);
}

TEST_F(LevelSpineTest, ModeManagerAlwaysSwitchesOffTheFirstObjectOfOneVersusOne) {
    app::GameLoop loop;
    // The scene asks for _4v4, which no entry has, and lists two _1v1 objects after a _2v2 one.
    // Only B, the first _1v1 entry, should go off; A and C show that neither the first entry
    // overall nor each _1v1 entry is meant.
    Json doc = {{"objects",
                 {{{"name", "Modes"},
                   {"components",
                    {{{"type", "ModeManager"},
                      {"fields",
                       {{"Mode", "_4v4"},
                        {"ModeObjs",
                         {{{"Mod", "_2v2"}, {"ModeObj", "A"}},
                          {{"Mod", "_1v1"}, {"ModeObj", "B"}},
                          {{"Mod", "_1v1"}, {"ModeObj", "C"}}}}}}}}}},
                  {{"name", "A"}},
                  {{"name", "B"}},
                  {{"name", "C"}}}}};
    engine::LoadReport report;
    engine::SceneFile::build(loop.world(), engine::SceneFile::prepare(doc, "modes.json", report), 3, report);
    ASSERT_TRUE(report.ok()) << report.errors.front();
    loop.frame(kFrame);
    EXPECT_TRUE(loop.world().find("A")->activeSelf());
    EXPECT_FALSE(loop.world().find("B", true)->activeSelf());
    EXPECT_TRUE(loop.world().find("C")->activeSelf());
    // Saving the component's fields reads the mode back by its name. It is _1v1 now, whatever the
    // scene asked for.
    engine::WorldReferences refs;
    EXPECT_EQ(engine::saveFields(*loop.world().findObjectOfType<ModeManager>(), refs)["Mode"], "_1v1");
}

// ---------------------------------------------------------------------------------------------
// Data catalogues

class CatalogueTest : public LevelSpineTest {
protected:
    // The base runs first because it sets the fixture as root, which is then replaced by a folder
    // of this test's own. The process id in its name keeps test processes running side by side
    // apart.
    void SetUp() override {
        LevelSpineTest::SetUp();
        dir_ = fs::path(testing::TempDir()) / ("catalogues-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "data");
        useRoot(dir_);
    }
    // The base puts the old root back before the folder is deleted, so the assets root never
    // points at a folder that is gone.
    void TearDown() override {
        LevelSpineTest::TearDown();
        fs::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the cache is cleared and the next load reads it.
        std::ofstream(dir_ / "data" / name) << text;
        CatalogueLoader::clearCache();
    }
    // A card with each field the loader asks for. The bad cases below spoil or remove one of them.
    static Json card(const char* name) {
        return {{"Name", name}, {"Price", 0}, {"isUnlocked", false},
                {"Template", std::string("templates/players/") + name + ".json"},
                {"PlayerIcon", std::string("sprites/characters/") + name + ".png"}};
    }
    // Two characters a side is the smallest catalogue accepted, so removing a single one is enough
    // to break that rule.
    static Json goodPlayers() {
        return {{"type", "PlayerCardList"},
                {"BabyData", {card("WhiteBean"), card("RedHeadGoat")}},
                {"HumanData", {card("Marty"), card("Carlas")}}};
    }

    fs::path dir_;
};

TEST_F(CatalogueTest, EveryBadCatalogueIsRefusedWithTheFileAndTheJsonPath) {
    struct Case {
        const char* what;
        // Receives a fresh good catalogue and changes one thing, so the refusal can be traced to
        // that change.
        std::function<void(Json&)> spoil;
        const char* error;
    };
    // Expected errors give the file and then the place as a path with indices from 0:
    // /BabyData/1/Prize is the second baby character's field. A name can be given as text or as a
    // number, and both forms are checked.
    const Case cases[] = {
        {"no type", [](Json& j) { j.erase("type"); }, "data/PlayerCardList.json: /type: missing"},
        {"another catalogue's type", [](Json& j) { j["type"] = "EnemyCardList"; },
         "data/PlayerCardList.json: /type: expected \"PlayerCardList\", got \"EnemyCardList\""},
        {"unknown field", [](Json& j) { j["BabyData"][1]["Prize"] = 3; },
         "data/PlayerCardList.json: /BabyData/1/Prize: unknown field \"Prize\""},
        {"missing field", [](Json& j) { j["BabyData"][0].erase("PlayerIcon"); },
         "data/PlayerCardList.json: /BabyData/0/PlayerIcon: missing field"},
        {"missing list", [](Json& j) { j.erase("HumanData"); }, "data/PlayerCardList.json: /HumanData: missing field"},
        {"unknown character name", [](Json& j) { j["BabyData"][1]["Name"] = "Goat"; },
         "data/PlayerCardList.json: /BabyData/1/Name: unknown value \"Goat\""},
        {"character number out of range", [](Json& j) { j["HumanData"][0]["Name"] = 9; },
         "data/PlayerCardList.json: /HumanData/0/Name: 9 is out of range (0 to 6)"},
        {"wrong kind of value", [](Json& j) { j["BabyData"][0]["Price"] = "cheap"; },
         "data/PlayerCardList.json: /BabyData/0/Price: expected a number, got string"},
        {"one character on a side", [](Json& j) { j["HumanData"].erase(1); },
         "data/PlayerCardList.json: /HumanData: needs at least 2 characters, has 1"},
        {"template path leaving the assets", [](Json& j) { j["BabyData"][0]["Template"] = "../evil.json"; },
         "data/PlayerCardList.json: /BabyData/0/Template: \"../evil.json\" leaves the assets folder"},
        {"empty icon", [](Json& j) { j["BabyData"][1]["PlayerIcon"] = ""; },
         "data/PlayerCardList.json: /BabyData/1/PlayerIcon: must name a file under the assets folder"},
        {"not an object", [](Json& j) { j = Json::array(); }, "data/PlayerCardList.json: expected an object, got array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json j = goodPlayers();
        c.spoil(j);
        write("PlayerCardList.json", j.dump());
        engine::LoadReport report;
        // These errors are expected, so they are collected in the report without filling the log.
        report.logErrors = false;
        EXPECT_EQ(CatalogueLoader::load<PlayerCardList>("data/PlayerCardList.json", report), nullptr);
        ASSERT_FALSE(report.errors.empty());
        // Only the first error is compared, and as a substring, so the loader may add further
        // errors or surrounding text.
        EXPECT_NE(report.errors.front().find(c.error), std::string::npos) << report.errors.front();
    }
    // The unspoilt catalogue loads, which shows that the refusals above came from the changes and
    // not from the base data.
    write("PlayerCardList.json", goodPlayers().dump());
    engine::LoadReport report;
    auto good = CatalogueLoader::load<PlayerCardList>("data/PlayerCardList.json", report);
    ASSERT_NE(good, nullptr) << report.errors.front();
    EXPECT_EQ(good->side(1)[1].Name, PlayerType::Carlas);
    // The second load returns the same object, so a catalogue is read once and shared until the
    // cache is cleared.
    EXPECT_EQ(good, CatalogueLoader::load<PlayerCardList>("data/PlayerCardList.json", report)) << "shared";
}

TEST_F(CatalogueTest, MalformedMissingAndOutsideFilesAreReportedAndTheOtherCataloguesCheckTheirRules) {
    struct Case {
        const char* what;
        // file is where the text gets written, which need not be the file that load asks for.
        std::string file, text;
        std::function<bool(engine::LoadReport&)> load;
        const char* error;
    };
    // The loaders return pointers to different types. Reducing each to a bool lets one table hold
    // them all.
    auto enemies = [](engine::LoadReport& r) { return CatalogueLoader::load<EnemyCardList>("data/EnemyCardList.json", r) != nullptr; };
    auto objectives = [](engine::LoadReport& r) {
        return CatalogueLoader::load<LevelObjectives>("data/LevelObjectives.json", r) != nullptr;
    };
    // A valid entry; the copies below each break one rule. 61 calm seconds, for example, exceed
    // the 60 s time limit by one.
    const Json level = {{"LevelNumber", 1}, {"ObjectiveText", "a"}, {"HeadObjectiveText", "b"}, {"Map", 0},
                        {"totaltime", 60.0}, {"LevelPrize", 10}, {"BreakableItems", 3},
                        {"HumanSightScale", 1.0}, {"HumanChaseSpeed", 5.0}, {"CalmSeconds", 0.0}};
    Json zeroTime = level;
    Json calmPastTheEnd = level;
    calmPastTheEnd["CalmSeconds"] = 61.0;
    Json blind = level;
    blind["HumanSightScale"] = 0.0;
    zeroTime["totaltime"] = 0;
    Json map9 = level;
    map9["Map"] = 9;
    const Case cases[] = {
        {"malformed JSON", "EnemyCardList.json", "{\n  \"type\": \"EnemyCardList\",\n  \"Allies\": [,]\n}", enemies,
         "data/EnemyCardList.json: line 3, column"},
        {"no allies", "EnemyCardList.json", R"({"type": "EnemyCardList", "Allies": []})", enemies,
         "data/EnemyCardList.json: /Allies: needs at least 1 ally"},
        {"no file", "Other.json", "{}", enemies, "data/EnemyCardList.json: no such file"},
        {"a level listed twice", "LevelObjectives.json",
         Json{{"type", "LevelObjectives"}, {"LevelsObjects", {level, level}}}.dump(), objectives,
         "data/LevelObjectives.json: /LevelsObjects/1/LevelNumber: level 1 of map 0 is listed twice"},
        {"no time", "LevelObjectives.json", Json{{"type", "LevelObjectives"}, {"LevelsObjects", {zeroTime}}}.dump(),
         objectives, "data/LevelObjectives.json: /LevelsObjects/0/totaltime: 0 is out of range (1 to 3600)"},
        {"no such map", "LevelObjectives.json", Json{{"type", "LevelObjectives"}, {"LevelsObjects", {map9}}}.dump(),
         objectives, "data/LevelObjectives.json: /LevelsObjects/0/Map: 9 is out of range (0 to 4)"},
        {"a calm start past the time limit", "LevelObjectives.json",
         Json{{"type", "LevelObjectives"}, {"LevelsObjects", {calmPastTheEnd}}}.dump(), objectives,
         "data/LevelObjectives.json: /LevelsObjects/0/CalmSeconds: expected 0 up to the level's time limit"},
        {"blind humans", "LevelObjectives.json", Json{{"type", "LevelObjectives"}, {"LevelsObjects", {blind}}}.dump(),
         objectives, "data/LevelObjectives.json: /LevelsObjects/0/HumanSightScale: expected more than 0 and at most 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases run in one folder, so an enemy list left by an earlier case would satisfy the "no
        // file" case, which writes only Other.json.
        fs::remove(dir_ / "data" / "EnemyCardList.json");
        write(c.file, c.text);
        engine::LoadReport report;
        report.logErrors = false;
        EXPECT_FALSE(c.load(report));
        ASSERT_FALSE(report.errors.empty());
        EXPECT_NE(report.errors.front().find(c.error), std::string::npos) << report.errors.front();
    }
    engine::LoadReport outside;
    outside.logErrors = false;
    // The path climbs out of the root, and the error must say so rather than report a missing
    // file.
    EXPECT_EQ(CatalogueLoader::load<LevelCardList>("../data/LevelCardList.json", outside), nullptr);
    ASSERT_FALSE(outside.errors.empty());
    EXPECT_NE(outside.errors.front().find("must stay inside the assets folder"), std::string::npos);
}

TEST_F(CatalogueTest, ASceneFieldNamingABrokenCatalogueIsAnErrorOfTheSceneAndTheLevelStillRuns) {
    Json j = goodPlayers();
    j["BabyData"][0]["Name"] = "Nobody";
    write("PlayerCardList.json", j.dump());
    // The scene is still read from the fixture, while the paths inside it are resolved against
    // this test's folder.
    Json doc = gameplay();
    // The fixture's scene against this folder: its sounds and templates are missing, its catalogue broken.
    fieldsOf(doc, "AudioManager", "AudioManager")["soundTable"] = "";
    Play p(doc);
    bool named = false;
    // Both parts must occur in the same error: the scene field that names the catalogue and the
    // catalogue's own message with its path. Two separate errors would not tell which field led to
    // the broken file.
    for (const auto& e : p.errors)
        named = named || (e.find("fields/My_PlayerCardList") != std::string::npos &&
                          e.find("data/PlayerCardList.json: /BabyData/0/Name: unknown value \"Nobody\"") != std::string::npos);
    EXPECT_TRUE(named) << (p.errors.empty() ? "no errors" : p.errors.front());
    ASSERT_NE(p.gm().ActivePlayer.get(), nullptr);
    EXPECT_EQ(p.gm().ActivePlayer->name(), "Player");
    p.run();
    // The objective is still met and the complete panel opens after its 4 s, so the broken
    // catalogue does not stop the level.
    p.level().DesCoollector(2);
    p.level().ToyCollector(2);
    p.advance(4.1);
    EXPECT_TRUE(p.active("LevelCompletePanel"));
    EXPECT_FALSE(p.active("CharacterUnlocked"));
}

TEST_F(CatalogueTest, TheValidatorChecksCataloguesStrictlyAndOtherDataFilesOnlyForJson) {
    Json j = goodPlayers();
    j["BabyData"][0].erase("Price");
    write("PlayerCardList.json", j.dump());
    write("Prizes.json", R"({"prizes": [1, 2, 3]})");
    engine::LoadReport report;
    report.logErrors = false;
    // check takes a path on disk, unlike load, which takes one relative to the assets root.
    CatalogueLoader::check(dir_ / "data" / "PlayerCardList.json", report);
    CatalogueLoader::check(dir_ / "data" / "Prizes.json", report);
    // Both checks add to the same report, so a single error means that Prizes.json, which is
    // well-formed but no known catalogue, added none.
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find("/BabyData/0/Price: missing field"), std::string::npos) << report.errors[0];
}

TEST_F(LevelSpineTest, TheGameCataloguesLoadAndTheFiftyLevelsGetHarderWithinEachMap) {
    // Switches from the fixture to the game's own assets, so this test guards the shipped data
    // rather than the loader; TearDown restores the root.
    useRoot(TH_DEFAULT_ASSETS_DIR);
    engine::LoadReport report;
    auto players = CatalogueLoader::load<PlayerCardList>("data/PlayerCardList.json", report);
    auto allies = CatalogueLoader::load<EnemyCardList>("data/EnemyCardList.json", report);
    auto cards = CatalogueLoader::load<LevelCardList>("data/LevelCardList.json", report);
    auto objectives = CatalogueLoader::load<LevelObjectives>("data/LevelObjectives.json", report);
    ASSERT_TRUE(report.ok()) << report.errors.front();
    ASSERT_TRUE(players && allies && cards && objectives);

    auto names = [](const std::vector<PlayerCardList::PlayerData>& list) {
        std::vector<std::string> out;
        for (const auto& p : list) out.push_back(PlayerTypeName(p.Name));
        return out;
    };
    EXPECT_EQ(names(players->BabyData), (std::vector<std::string>{"WhiteBean", "RedHeadGoat", "BlackGoat"}));
    EXPECT_EQ(names(players->HumanData), (std::vector<std::string>{"Marty", "Carlas", "Juliea"}));
    EXPECT_FALSE(allies->GetRandomAllyBabyData().empty());

    // Five maps of ten levels. With the lookups below all succeeding, the count also leaves no
    // room for extra entries.
    ASSERT_EQ(objectives->LevelsObjects.size(), 50u);
    for (int map = 0; map <= 4; ++map) {
        SCOPED_TRACE("map " + std::to_string(map));
        for (int level = 0; level < 10; ++level) {
            const ObjectiveInfo* o = objectives->find(map, level);
            ASSERT_NE(o, nullptr) << "level " << level;
            EXPECT_FALSE(o->ObjectiveText.empty());
            // Only map 0, the baby side, has props to smash as an objective.
            if (map != 0) {
                EXPECT_EQ(o->BreakableItems, 0);
            }
            // The first level of a map has nothing before it to compare with; difficulty starts
            // over on each map.
            if (level == 0) continue;
            const ObjectiveInfo* before = objectives->find(map, level - 1);
            // The comparisons are strict, so two neighbouring levels with equal time or prize fail
            // as well.
            EXPECT_LT(o->totaltime, before->totaltime) << "less time, level " << level;
            EXPECT_GT(o->LevelPrize, before->LevelPrize) << "a bigger prize, level " << level;
            if (map == 0) {
                EXPECT_GT(o->BreakableItems, before->BreakableItems);
            }
        }
    }
    for (const char* file : {"PlayerCardList", "EnemyCardList", "LevelCardList", "LevelObjectives"}) {
        // A fresh report for each file, so an error is counted against the file that caused it.
        engine::LoadReport check;
        CatalogueLoader::check(fs::path(TH_DEFAULT_ASSETS_DIR) / "data" / (std::string(file) + ".json"), check);
        EXPECT_TRUE(check.ok()) << check.errors.front();
    }
}

// ---------------------------------------------------------------------------------------------
// The scenario files, run in this process (the app binary registers the game's types the same way).

TEST_F(LevelSpineTest, LevelScenariosPlayToAWinAndToALoss) {
    // Two folders up from the fixture is the scenarios folder, where the .scn files lie.
    const fs::path dir = kFixture.parent_path().parent_path();
    for (const char* name : {"level_win.scn", "level_loss.scn", "level_human_win.scn"}) {
        SCOPED_TRACE(name);
        // The scenarios share one process, so preferences, selection and scene manager are cleared
        // before each one; otherwise the win's stored progress would carry over into the next run.
        PrefsStore::instance().deleteAll();
        AppController::ResetStatics();
        engine::SceneManager::instance().reset();
        engine::SceneManager::instance().setDeterministic(true);
        app::GameLoop loop;
        std::ostringstream out, err;
        app::ScenarioRunner runner(loop, 1.0 / 60.0, out, err);
        // Passed means that the script's expectations held, so the loss scenario passes by losing.
        // The captured error text is shown only on failure.
        EXPECT_EQ(runner.runFile(dir / name), app::ScenarioRunner::Passed) << err.str();
    }
    engine::SceneManager::instance().reset();
}

} // namespace
