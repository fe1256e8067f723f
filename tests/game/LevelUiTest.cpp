#include "LevelUiTestWorld.h"

#include "engine/audio/AudioSource.h"
#include "engine/packages/AdNetwork.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSCripts/AudioManager.h"
#include "game/GameSCripts/B_Timer.h"
#include "game/GameSCripts/CompletedPanelCo.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/LvlManager.h"
#include "game/GameSCripts/UIManager.h"

#include <cmath>
#include <functional>
#include <map>

using namespace levelui;
using engine::Text;
using engine::Time;

namespace {

Json sound(const std::string& name, double seconds, bool loop = false) {
    return {{"name", name},
            {"clip", {{"wave", "sine"}, {"freq", 660}, {"duration", seconds}}},
            {"mixer", "Sfx"},
            {"loop", loop}};
}

// Returns a single object, not an array, so callers wrap it in Json::array before handing it to
// concat.
Json audioManager() {
    Json sounds = Json::array();
    for (const char* n : {"Btn1Sound", "Btn2Sound", "Btn3Sound"})
        sounds.push_back(sound(n, 0.3));
    // At 0.05 s the voice lasts about three frames, long enough for a check on each frame to catch
    // it and short enough to fall silent before the next star. The result panel test counts
    // separate plays and depends on both.
    sounds.push_back(sound("StarVoice", 0.05));
    // The music tracks loop, so one that has been started stays audible until something stops it.
    // A later IsPlaying check therefore tells whether it was stopped, not whether its 4 s ran out.
    for (const char* n : {"YouWin", "YouLose", "Game", "MainMenu"})
        sounds.push_back(sound(n, 4, true));
    return object("AudioManager", {component("AudioManager", {{"mixer", ""}, {"sounds", sounds}})});
}

// Inactive unless asked otherwise, so a test that later finds the panel active knows that the code
// under test showed it.
Json panel(const std::string& name, bool active = false) {
    return object(name, Json::array(), Json::array(), active);
}
// The default "-" marks a label that has not been written to; the counter test uses it to show
// that the catch counter was left alone.
Json label(const std::string& name, const std::string& text = "-") {
    return object(name, {component("Text", {{"text", text}})});
}

// Each string serves both as the key of a UIManager field and as the name of the object it refers
// to, so the spelling has to match the field exactly. A new panel needs just one more entry here.
const char* const kPanels[] = {"_pausePanel",        "UI",
                               "HumanControls",      "LevelCompletePanel",
                               "LevelFailedPanel",   "CharacterUnlocked",
                               "PickThingsPanel",    "HomePanel",
                               "DestroyThingsPanel", "EnemyPanel",
                               "GoatCatchPanel",     "CountingPanel",
                               "DangerPanel",        "LessTimePanel",
                               "PickUpImage",        "NewModeUnlockPanel"};
const char* const kLabels[] = {"Counter",          "GoatEnemyCounter", "LevelNumber",
                               "CurrentDesObj",    "CollectObjective", "TotalPrizeText",
                               "UnlockedCharName", "AdText",           "AdText2"};

/// The HUD with every panel and label it names as a root object of the same name, one icon per
/// collectible kind, and a loading screen.
Json hud() {
    Json fields = {{"_loading", "LoadingCanvas"}, {"OverallUi", "OverallUi"}};
    Json objects = Json::array();
    for (const char* p : kPanels) {
        fields[p] = p;
        // Of these panels only "UI" starts active; the others have to be shown by the code under
        // test.
        objects.push_back(panel(p, std::string(p) == "UI"));
    }
    for (const char* l : kLabels) {
        fields[l] = l;
        objects.push_back(label(l));
    }
    objects.push_back(panel("OverallUi", true));
    Json icons = Json::array();
    // The eight kinds become the `cT` value of each icon entry, and the icon object is named after
    // its kind, as in "Crystal" and "CrystalIcon".
    for (const char* kind : {"Ball", "Pumpkin", "Wood", "Car", "Crystal", "Bulb", "Cement", "Gift"}) {
        const std::string name = std::string(kind) + "Icon";
        objects.push_back(panel(name));
        icons.push_back({{"cT", kind}, {"Collectible", name}});
    }
    fields["collectibles"] = icons;
    // Canvas must stay the second to last object in the array, with UIManager as its first
    // component: the test without a loading screen finds it by that position in order to remove a
    // field.
    objects.push_back(object("Canvas", {component("UIManager", fields)}));
    // References to nested objects are written as paths from the root, such as
    // "LoadingCanvas/loadingPanel". The inner panel starts inactive, so seeing it active means
    // that a load went through the loading screen.
    objects.push_back(
        object("LoadingCanvas",
               {component("Loading", {{"loadingPanel", "LoadingCanvas/loadingPanel"},
                                      {"sliderBar", "LoadingCanvas/loadingPanel/sliderBar"}})},
               {object("loadingPanel", Json::array(),
                       {object("sliderBar", {component("Image", {{"type", "Filled"}, {"fillAmount", 0}})})},
                       false)}));
    return objects;
}

// Takes the first array by value and appends the elements of the others in argument order, leaving
// the callers' arrays unchanged. Each argument must itself be an array, so a single object such as
// a level is wrapped in Json::array first.
template <class... More> Json concat(Json a, More... more) {
    (a.insert(a.end(), more.begin(), more.end()), ...);
    return a;
}

/// A level with `pickups` pickup points, `spawns` spawn points and 5 props to destroy.
Json level(int pickups, int spawns) {
    // The points become children of Level while the component gets their paths, so object names
    // and paths must be built from the same index: child "Pickup0" goes with "Level/Pickup0".
    Json points = Json::array(), pickupRefs = Json::array(), spawnRefs = Json::array();
    for (int k = 0; k < pickups; ++k) {
        points.push_back(object("Pickup" + std::to_string(k)));
        pickupRefs.push_back("Level/Pickup" + std::to_string(k));
    }
    for (int k = 0; k < spawns; ++k) {
        points.push_back(object("Spawn" + std::to_string(k)));
        spawnRefs.push_back("Level/Spawn" + std::to_string(k));
    }
    return object("Level",
                  {component("LvlManager", {{"PickupPos", pickupRefs},
                                            {"SpawnPos", spawnRefs},
                                            {"BreakableItems", 5},
                                            {"totaltime", 90},
                                            {"collectableType", "Crystal"}})},
                  points);
}

/// The game manager with the revive offer's and the time-up banner's objects.
Json gameManager() {
    // Returns an array of root objects, ready for concat. The objects that belong to normal play
    // start active, and so does the accept button inside the still hidden offer; the decline
    // button starts hidden and the ring full, which is the state the revive test measures from.
    return Json::array(
        {panel("Joystick", true), panel("RevivePanel"), panel("NothanksBtn"), panel("RevBtn", true),
         panel("Timesuppanel"), panel("UIBtnPan", true),
         object("ReviveFillImage", {component("Image", {{"type", "Filled"}, {"fillAmount", 1}})}),
         object("GameManager", {component("GameManager", {{"Joystick", "Joystick"},
                                                          {"RevivePanel", "RevivePanel"},
                                                          {"NothanksBtn", "NothanksBtn"},
                                                          {"RevBtn", "RevBtn"},
                                                          {"Timesuppanel", "Timesuppanel"},
                                                          {"UIBtnPan", "UIBtnPan"},
                                                          {"ReviveFillImage", "ReviveFillImage"}})})});
}

class LevelUiTest : public ::testing::Test {
  protected:
    TestWorld w;
    // Looks the singleton up on each call instead of keeping a pointer, because building or
    // loading a scene replaces the HUD.
    UIManager* ui() { return UIManager::Instance.get(); }
    AudioManager* audio() { return AudioManager::instance.get(); }
    std::string text(const std::string& name) { return w.get<Text>(name)->text; }
    double now() const { return Time::unscaledTime(); }
    /// Runs frames for `s` seconds and reports, for each watched object, when it was first seen active
    /// and when it was first seen inactive again (seconds from the start of the call; -1 = never).
    std::map<std::string, std::pair<double, double>> watch(const std::vector<std::string>& names, double s) {
        // Both times start at -1, so an event that never happens fails a comparison with an
        // expected time instead of passing by accident.
        std::map<std::string, std::pair<double, double>> seen;
        for (const auto& n : names)
            seen[n] = {-1, -1};
        const double t0 = now();
        // Objects are sampled after each frame, so a reported time can be up to a frame later than
        // the change itself. The frame count is cut down to a whole number, so callers watch a
        // little longer than the last event they expect.
        for (int k = 0; k < static_cast<int>(s / kFrame); ++k) {
            w.frames(1);
            for (const auto& n : names) {
                auto& [on, off] = seen[n];
                const bool a = w.active(n);
                if (a && on < 0) on = now() - t0;
                // An inactive time counts only once the object has been seen active, so a panel
                // that starts hidden is not reported as hidden at the first frame. Only the first
                // appearance and the first disappearance are kept.
                if (!a && on >= 0 && off < 0) off = now() - t0;
            }
        }
        return seen;
    }
};

// ---- counters and labels -------------------------------------------------------------------------

TEST_F(LevelUiTest, CountersReadTheLevelsTargetsAndTheCatchCounterOnlyOnMapOne) {
    // The level label is the zero-based index plus one, so index 4 reads "5". A "-" in the last
    // column means the catch counter still holds the text it was built with.
    struct Row {
        int map, levelIndex;
        const char* levelLabel;
        const char* catchAtStart;
    } rows[] = {{0, 0, "1", "-"}, {1, 4, "5", "0 / 5"}, {2, 9, "10", "-"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "map " << r.map);
        TestWorld fresh;
        // The map and level are chosen before the scene is built, so that the HUD already finds
        // them when it fills its labels.
        AppController::SelectedEnvironment = r.map;
        AppController::SelectedLevelId = r.levelIndex;
        fresh.build(concat(hud(), Json::array({level(4, 6)})));
        fresh.frames(1);
        auto t = [&](const char* n) { return fresh.get<Text>(n)->text; };
        EXPECT_EQ(t("LevelNumber"), r.levelLabel);
        // The targets come from the level: 4 pickup points give "0 / 4" and its BreakableItems
        // value gives "0 / 5".
        EXPECT_EQ(t("Counter"), "0 / 4");
        EXPECT_EQ(t("CurrentDesObj"), "0 / 5");
        EXPECT_EQ(t("GoatEnemyCounter"), r.catchAtStart);
        EXPECT_TRUE(fresh.active("CrystalIcon"));
        EXPECT_FALSE(fresh.active("BallIcon"));

        LvlManager* lvl = LvlManager::Instance.get();
        for (int k = 0; k < 4; ++k)
            lvl->ToyCollector(1);
        EXPECT_EQ(t("Counter"), "4 / 4");
        for (int k = 0; k < 3; ++k)
            lvl->DesCoollector(1);
        EXPECT_EQ(t("CurrentDesObj"), "3 / 5");
        UIManager::Instance->UpdateDesCounter(0); // an ally's smash passes 0: the level's counts decide
        EXPECT_EQ(t("CurrentDesObj"), "3 / 5");
        lvl->EnemyKiller(1);
        // A kill reaches the label only on map 1; on the other maps it must leave the "-"
        // untouched.
        EXPECT_EQ(t("GoatEnemyCounter"), r.map == 1 ? "1 / 5" : "-");
    }
}

TEST_F(LevelUiTest, ACollectibleKindWithoutAnIconLogsAndShowsNothing) {
    w.build(hud());
    w.frames(1);
    // The HUD has eight icons, so 8 and -1 lie just outside either end of the range 0 to 7. Each
    // must log once and return without touching an icon.
    ui()->UpdateCollectibleImage(8);
    ui()->UpdateCollectibleImage(-1);
    EXPECT_EQ(countLog("UIManager: no collectible icon for kind"), 2);
    ui()->UpdateCollectibleImage(CollectableType::Gift);
    EXPECT_TRUE(w.active("GiftIcon"));
}

TEST_F(LevelUiTest, WarningsShowAndHideTheirPanels) {
    w.build(hud());
    w.frames(1);
    ui()->DangerFun();
    ui()->LowTime();
    EXPECT_TRUE(w.active("DangerPanel"));
    EXPECT_TRUE(w.active("LessTimePanel"));
    ui()->NotDangerFun();
    EXPECT_FALSE(w.active("DangerPanel"));
    ui()->PikupImage();
    // The first element of the pair is when the picture was seen, the second when it went away
    // again. If it stayed up, the second would still be -1 and the check would fail.
    auto seen = watch({"PickUpImage"}, 3);
    EXPECT_NEAR(seen["PickUpImage"].second, 2.5, 1.5 * kFrame);
}

// ---- objective hints and pause -------------------------------------------------------------------

TEST_F(LevelUiTest, EachHintSequenceShowsItsPanelsInOrderOnItsTimes) {
    using Start = std::function<void(UIManager&)>;
    // The waits alternate between the pause before a panel appears and the time it stays up, in
    // the order of the `panels` list. For ObjPanels the first panel shows at 2 s and hides at 4 s,
    // the second shows at 6 s and hides at 8 s, and the last one hides at 14 s.
    struct Row {
        const char* name;
        Start start;
        std::array<double, 8> waits;
    } rows[] = {
        {"ObjPanels", [](UIManager& u) { u.ObjFun(); }, {2, 2, 2, 2, 1, 1.5, 1.5, 2}},
        {"BeachPanels", [](UIManager& u) { u.BeachObjFun(); }, {2.5, 1, 2.5, 2, 1, 1, 1.5, 2}},
        {"HouseObjPanels", [](UIManager& u) { u.HouseObjFun(); }, {3, 1.5, 2.5, 1.5, 1, 1.5, 1.5, 2}},
        {"FarmObjPanels", [](UIManager& u) { u.FArmObjFun(); }, {3, 1.5, 2.5, 1.5, 1, 1.5, 1.5, 2}},
    };
    const std::vector<std::string> panels = {"PickThingsPanel", "HomePanel", "DestroyThingsPanel",
                                             "EnemyPanel"};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TestWorld fresh;
        fresh.build(hud());
        fresh.frames(1);
        r.start(*UIManager::Instance.get());
        // Repeats the bookkeeping of the fixture's watch, because watch advances the fixture's own
        // world and each row here runs in a fresh one.
        std::map<std::string, std::pair<double, double>> seen;
        for (const auto& n : panels)
            seen[n] = {-1, -1};
        const double t0 = Time::unscaledTime();
        // 16 s outlasts the longest sequences, House and Farm, whose waits add up to 14.5 s.
        for (int k = 0; k < static_cast<int>(16 / kFrame); ++k) {
            fresh.frames(1);
            for (const auto& n : panels) {
                const bool a = fresh.active(n);
                if (a && seen[n].first < 0) seen[n].first = Time::unscaledTime() - t0;
                if (!a && seen[n].first >= 0 && seen[n].second < 0)
                    seen[n].second = Time::unscaledTime() - t0;
            }
        }
        // Expected times are running sums of the waits, yet the tolerance stays at a frame and a
        // half for the last panel too. The waits are all multiples of 0.5 s, which is a whole
        // number of frames (32 at 1/64 s), so no rounding piles up along the chain.
        double t = 0;
        for (size_t h = 0; h < 4; ++h) {
            t += r.waits[h * 2];
            EXPECT_NEAR(seen[panels[h]].first, t, 1.5 * kFrame) << panels[h] << " shown";
            t += r.waits[h * 2 + 1];
            EXPECT_NEAR(seen[panels[h]].second, t, 1.5 * kFrame) << panels[h] << " hidden";
        }
    }
    TestWorld human;
    human.build(hud());
    human.frames(1);
    UIManager::Instance->HumanObj();
    EXPECT_TRUE(human.active("GoatCatchPanel")) << "shown at once";
    // The two checks, at about 1.9 s and 2.1 s, place the moment of hiding close to 2 s.
    human.seconds(1.9);
    EXPECT_TRUE(human.active("GoatCatchPanel"));
    human.seconds(0.2);
    EXPECT_FALSE(human.active("GoatCatchPanel"));
}

TEST_F(LevelUiTest, PauseStopsTheHintsForGoodAndFreezesTimeUntilResume) {
    w.build(concat(Json::array({audioManager()}), hud()));
    w.frames(1);
    ui()->ObjFun();
    ui()->startRoutine(ui()->PickImage()); // as the pickup volume starts it, on the HUD
    // At 2.25 s both pictures are up: the first hint shows from 2 s to 4 s, and the pickup picture
    // has not yet timed out. Pausing here tests that stopping the routines leaves whatever is on
    // screen as it is.
    w.seconds(2.25);
    ASSERT_TRUE(w.active("PickThingsPanel"));
    ASSERT_TRUE(w.active("PickUpImage"));
    ui()->Pausebtn();
    EXPECT_TRUE(ui()->_gamePaused);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(w.active("_pausePanel"));
    const double frozen = Time::time();
    // The frames keep running during these 10 s; only game time must stand still.
    w.seconds(10);
    EXPECT_DOUBLE_EQ(Time::time(), frozen) << "no game time passes while paused";
    ui()->resume();
    EXPECT_FALSE(ui()->_gamePaused);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(w.active("_pausePanel"));
    EXPECT_TRUE(audio()->IsPlaying("Btn1Sound"));
    // About 12 s of the 14 s hint sequence were left when the game was paused, so 20 s would
    // reveal any hint that had been resumed rather than stopped.
    auto seen = watch({"HomePanel", "DestroyThingsPanel", "EnemyPanel"}, 20);
    EXPECT_TRUE(w.active("PickThingsPanel")) << "the hint on screen stays on screen";
    EXPECT_TRUE(w.active("PickUpImage"));
    for (const auto& [name, times] : seen)
        EXPECT_LT(times.first, 0) << name << " never shows";
}

// ---- the revive offer and the time-up banner (game manager, through the HUD) ---------------------

TEST_F(LevelUiTest, TheReviveRingDrainsInTwoSecondsOfPlayAndStandsStillWhilePaused) {
    w.build(concat(Json::array({audioManager()}), hud(), gameManager()));
    w.frames(1);
    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    gm->_isGameRunning = true;
    audio()->PlaySound("Game");
    auto* ring = w.get<engine::Image>("ReviveFillImage");

    gm->RevPanel();
    EXPECT_FALSE(audio()->IsPlaying("Game")) << "the music stops at once";
    auto opened = watch({"RevivePanel"}, 1.1);
    EXPECT_NEAR(opened["RevivePanel"].first, 1.0, 1.5 * kFrame);
    EXPECT_FALSE(gm->_isGameRunning);
    EXPECT_FALSE(w.active("Joystick"));
    const double open = opened["RevivePanel"].first;
    w.seconds(0.5 - (1.1 - open)); // half a second into the offer
    EXPECT_NEAR(ring->fillAmount, 0.75, 0.03);

    ui()->Pausebtn();
    w.frames(1); // the ring shows what was drained before the pause one frame late
    const float held = ring->fillAmount;
    w.seconds(5);
    EXPECT_FLOAT_EQ(ring->fillAmount, held) << "the ring does not move while paused";
    EXPECT_FALSE(w.active("NothanksBtn"));
    ui()->resume();

    auto rest = watch({"NothanksBtn", "RevBtn"}, 2);
    EXPECT_NEAR(rest["NothanksBtn"].first, 0.7, 2 * kFrame) << "decline offered 1.2 s of play after opening";
    EXPECT_NEAR(rest["RevBtn"].second, 1.5, 2 * kFrame) << "accept withdrawn when the ring is empty";
    EXPECT_NEAR(ring->fillAmount, 0.0f, 0.02);
    EXPECT_TRUE(w.active("RevivePanel")) << "the panel stays, with only the decline button left";
}

TEST_F(LevelUiTest, AnAcceptedReviveResumesTheLevelThroughTheHud) {
    w.build(concat(Json::array({audioManager()}), hud(), gameManager()));
    w.frames(1);
    GameManager* gm = GameManager::Instance.get();
    gm->_isGameRunning = true;
    gm->RevPanel();
    // The offer opens after 1 s and drains for 2 s, so this lands half a second into it, while it
    // can still be accepted.
    w.seconds(1.5);
    ASSERT_TRUE(w.active("RevivePanel"));
    // Called on the HUD, yet checked on the game manager and its objects, which shows that the HUD
    // passes the revive on.
    ui()->ExtraLife(); // what the rewarded ad's reward calls
    EXPECT_FALSE(w.active("RevivePanel"));
    EXPECT_TRUE(gm->_isGameRunning);
    EXPECT_TRUE(w.active("Joystick"));
    EXPECT_TRUE(w.active("UIBtnPan"));
}

TEST_F(LevelUiTest, TimeUpShowsTheBannerForTwoSecondsThenTheFailurePanelFiveSecondsLater) {
    // One second on the clock puts the banner at about 1 s, its end at 3 s and the failure panel
    // at 8 s, all within the 9 s watched below.
    Json timer = object("Timer", {component("B_Timer", {{"_timeText", "TimerText"}, {"_time", 1.0}})});
    w.build(concat(Json::array({audioManager(), label("TimerText"), timer}), hud(), gameManager()));
    w.frames(1);
    GameManager* gm = GameManager::Instance.get();
    gm->_isGameRunning = true;
    audio()->PlaySound("Game");
    auto seen = watch({"Timesuppanel", "LevelFailedPanel"}, 9);
    EXPECT_NEAR(seen["Timesuppanel"].first, 1.0, 2 * kFrame);
    EXPECT_NEAR(seen["Timesuppanel"].second - seen["Timesuppanel"].first, 2.0, 2 * kFrame);
    EXPECT_NEAR(seen["LevelFailedPanel"].first - seen["Timesuppanel"].second, 5.0, 2 * kFrame);
    EXPECT_FALSE(w.active("OverallUi"));
    EXPECT_FALSE(w.active("Joystick"));
    EXPECT_TRUE(audio()->IsPlaying("YouLose"));
    EXPECT_FALSE(audio()->IsPlaying("Game"));
    EXPECT_EQ(text("TimerText"), "00:00");
}

TEST_F(LevelUiTest, ARewardedAdPaysOnlyWhenWatchedToItsRewardAndTheEndButtonsAskForAnInterstitial) {
    using engine::AdNetwork;
    // The override applies to the ad network as a whole, not to this test's world, so the last
    // line clears it again for the tests that follow.
    AdNetwork::setFillOverride(true);
    // The position in the list is the scene number: 0 holds the audio and ad managers, 1 the menu,
    // 3 the level. Scene 0 is loaded first so that both managers exist when the level scene
    // replaces it.
    TestScenes scenes({Json::array({audioManager(), object("AdManager", {component("AdManager")})}),
                       Json::array({object("Menu")}), Json::array(), concat(hud(), gameManager())});
    auto& sm = engine::SceneManager::instance();
    ASSERT_TRUE(sm.loadSceneNow(0));
    w.frames(1);
    ASSERT_TRUE(sm.loadSceneNow(3));
    w.seconds(3); // the network initialises and fills its first ads
    GameManager* gm = GameManager::Instance.get();
    gm->_isGameRunning = true;
    gm->RevPanel();
    // Lets the offer open, so that the panel being up or down afterwards tells whether the revive
    // was granted.
    w.seconds(1.5);
    AdNetwork& net = AdNetwork::get();

    ui()->ShowRewardedExtraLifeAd();
    w.frames(3);
    ASSERT_TRUE(net.fullScreenOnShow());
    EXPECT_EQ(net.answer(AdNetwork::Answer::Close), "");
    w.frames(3);
    EXPECT_TRUE(w.active("RevivePanel")) << "closed early: no revive";
    EXPECT_FALSE(gm->_isGameRunning);

    w.seconds(3); // the next rewarded ad loads
    // The HUD method is called directly, so the second attempt does not depend on the accept
    // button still being shown.
    ui()->ShowRewardedExtraLifeAd();
    w.frames(3);
    ASSERT_TRUE(net.fullScreenOnShow());
    EXPECT_EQ(net.answer(AdNetwork::Answer::Reward), "");
    w.frames(3);
    EXPECT_FALSE(w.active("RevivePanel"));
    EXPECT_TRUE(gm->_isGameRunning);

    w.seconds(3);
    // Makes sure the rewarded ad is gone, so that the full-screen ad found after RestartBtn can
    // only come from the restart.
    ASSERT_FALSE(net.fullScreenOnShow());
    ui()->RestartBtn();
    w.frames(3);
    EXPECT_TRUE(net.fullScreenOnShow()) << "an interstitial over the reload";
    AdNetwork::setFillOverride(std::nullopt);
}

// ---- leaving the level ---------------------------------------------------------------------------

TEST_F(LevelUiTest, RestartNextAndHomeResumeTimeAndLoadThroughTheLoadingScreen) {
    // Level index 4 is selected before each press: Next must raise it to 5, while Restart and Home
    // keep it. All three silence "YouWin", but only Restart also silences "YouLose".
    struct Row {
        const char* button;
        std::function<void(UIManager&)> press;
        int scene, levelIndex;
        const char* click;
        bool stopsYouLose;
    } rows[] = {
        {"RestartBtn", [](UIManager& u) { u.RestartBtn(); }, 3, 4, "Btn2Sound", true},
        {"NextBtn", [](UIManager& u) { u.NextBtn(); }, 3, 5, "Btn2Sound", false},
        {"HomeBtn", [](UIManager& u) { u.HomeBtn(); }, 1, 4, "Btn3Sound", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        TestWorld fresh;
        TestScenes scenes({Json::array({audioManager()}), Json::array({object("Menu")}),
                           Json::array({object("Select")}), hud()});
        auto& sm = engine::SceneManager::instance();
        ASSERT_TRUE(sm.loadSceneNow(0));
        AppController::SelectedLevelId = 4;
        ASSERT_TRUE(sm.loadSceneNow(3));
        fresh.frames(1);
        // Kept only to be compared with the current instance once the new scene is up; after the
        // switch it must not be dereferenced.
        UIManager* hudBefore = UIManager::Instance.get();
        AudioManager* a = AudioManager::instance.get();
        a->PlaySound("YouWin");
        a->PlaySound("YouLose");
        hudBefore->Pausebtn(); // the worst case: pressed while time stands still

        r.press(*hudBefore);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(AppController::SelectedLevelId, r.levelIndex);
        EXPECT_TRUE(fresh.active("loadingPanel")) << "through the loading screen";
        EXPECT_FALSE(a->IsPlaying("YouWin"));
        EXPECT_EQ(a->IsPlaying("YouLose"), !r.stopsYouLose);
        EXPECT_TRUE(a->IsPlaying(r.click));
        // Waits for the old HUD to be replaced, or to vanish in the case of Home, whose scene has
        // none. The limit of 200 frames, about 3 s, keeps a load that never finishes from hanging
        // the test.
        for (int k = 0; k < 200 && UIManager::Instance.get() == hudBefore; ++k)
            fresh.frames(1);
        EXPECT_EQ(scenes.active(), r.scene);
        // Only the level scene has a HUD to inspect. Its label shows the index plus one, so "5"
        // after Restart and "6" after Next.
        if (r.scene == 3) {
            ASSERT_NE(UIManager::Instance.get(), nullptr);
            EXPECT_NE(UIManager::Instance.get(), hudBefore) << "a fresh level";
            fresh.frames(2);
            EXPECT_EQ(fresh.get<Text>("LevelNumber")->text, std::to_string(r.levelIndex + 1));
        }
        EXPECT_EQ(AudioManager::instance.get(), a) << "the sounds came along";
    }
}

TEST_F(LevelUiTest, WithoutALoadingScreenTheButtonsStillLeaveTheLevel) {
    TestScenes scenes({Json::array({object("Zero")}), Json::array({object("Menu")})});
    Json objects = hud();
    // Reaches the Canvas by its place just before LoadingCanvas in hud's array and drops the
    // reference, leaving the HUD without a loading screen to go through. The button must then log
    // once and still reach scene 1.
    objects[objects.size() - 2]["components"][0]["fields"].erase("_loading");
    w.build(objects);
    w.frames(1);
    ui()->HomeBtn();
    w.frames(2);
    EXPECT_EQ(scenes.active(), 1);
    EXPECT_EQ(countLog("UIManager: _loading is not set"), 1);
}

// ---- the result panel ----------------------------------------------------------------------------

Json resultPanel() {
    // Builds five stars although only four are to be revealed, so that a test can tell a fixed
    // count from one that follows the list. The panel itself starts inactive, which lets each test
    // choose the moment the reveal begins.
    Json stars = Json::array(), refs = Json::array();
    for (int k = 0; k < 5; ++k) {
        stars.push_back(panel("Star" + std::to_string(k)));
        refs.push_back("LevelCompletePanel/Star" + std::to_string(k));
    }
    stars.push_back(panel("NextBtn", true));
    stars.push_back(panel("WinText"));
    return object("LevelCompletePanel",
                  {component("CompletedPanelCo", {{"_stars", refs},
                                                  {"NextBtn", "LevelCompletePanel/NextBtn"},
                                                  {"WinText", "LevelCompletePanel/WinText"}})},
                  stars, false);
}

TEST_F(LevelUiTest, TheResultPanelRevealsFourStarsWithAVoiceAfterEachOfTheFirstThree) {
    w.build({audioManager(), resultPanel()});
    w.frames(1);
    // The key must be absent before the panel opens, or finding it set at the end would not show
    // that the panel wrote it.
    EXPECT_FALSE(engine::PrefsStore::instance().hasKey("TutorialDone"));
    w.find("LevelCompletePanel")->setActive(true);
    std::vector<double> voices;
    bool was = false;
    const double t0 = now();
    std::map<std::string, double> starAt;
    for (int k = 0; k < static_cast<int>(3.0 / kFrame); ++k) {
        w.frames(1);
        const bool playing = audio()->IsPlaying("StarVoice");
        // Records a voice only when it goes from silent to playing, so a clip that spans several
        // frames counts once.
        if (playing && !was) voices.push_back(now() - t0);
        was = playing;
        for (int s = 0; s < 5; ++s) {
            const std::string n = "Star" + std::to_string(s);
            if (w.active(n) && !starAt.count(n)) starAt[n] = now() - t0;
        }
    }
    // Chained waits may each end up to a frame late (0.1 s is 6.4 frames here).
    const double expected[] = {0.5, 1.1, 1.7, 2.3};
    // The allowance grows with the star's number because every wait in the chain can add a frame
    // of lateness: two frames for star 0, five for star 3. A voice comes one wait after its star
    // and so gets the next star's allowance.
    auto slack = [](int s) { return (s + 2) * kFrame; };
    for (int s = 0; s < 4; ++s)
        EXPECT_NEAR(starAt["Star" + std::to_string(s)], expected[s], slack(s)) << s;
    EXPECT_FALSE(starAt.count("Star4")) << "four stars, whatever the panel holds";
    ASSERT_EQ(voices.size(), 3u);
    for (int s = 0; s < 3; ++s)
        EXPECT_NEAR(voices[static_cast<size_t>(s)], expected[s] + 0.1, slack(s + 1));
    EXPECT_TRUE(w.active("NextBtn"));
    EXPECT_FALSE(w.active("WinText"));
    EXPECT_EQ(engine::PrefsStore::instance().getInt("TutorialDone"), 1) << "even on the very first level";
}

TEST_F(LevelUiTest, OnTheTenthLevelTheNextButtonGivesWayToTheClosingText) {
    // Index 9 is the tenth level. Testing 8 and 10 as well shows that the closing text belongs to
    // that level alone and not to every level from there on.
    for (int index : {8, 9, 10}) {
        SCOPED_TRACE(index);
        TestWorld fresh;
        AppController::SelectedLevelId = index;
        fresh.build({resultPanel()});
        fresh.find("LevelCompletePanel")->setActive(true);
        fresh.frames(1);
        EXPECT_EQ(fresh.active("NextBtn"), index != 9);
        EXPECT_EQ(fresh.active("WinText"), index == 9);
    }
}

TEST_F(LevelUiTest, APanelWithTooFewStarsLogsOncePerMissingStarAndCarriesOn) {
    Json p = resultPanel();
    // Leaves references for stars 0 and 1 only. The reveal still steps through four, so stars 2
    // and 3 are each reported once; the message for star 3 also shows that the first gap did not
    // end the sequence.
    p["components"][0]["fields"]["_stars"] = {"LevelCompletePanel/Star0", "LevelCompletePanel/Star1"};
    w.build({p});
    w.find("LevelCompletePanel")->setActive(true);
    w.seconds(3);
    EXPECT_TRUE(w.active("Star1"));
    EXPECT_EQ(countLog("CompletedPanelCo: star 2 is not set"), 1);
    EXPECT_EQ(countLog("CompletedPanelCo: star 3 is not set"), 1);
}

} // namespace
