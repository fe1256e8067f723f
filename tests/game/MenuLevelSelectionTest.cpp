/*
 * Builds a level-selection screen out of JSON and checks which maps, chapters and levels open for
 * a given stored progress, and which level the start button picks. The helpers return button
 * objects wired to their children by path; these are assembled into a screen, which the fixture
 * builds and runs for a frame before the tests drive its LevelSelectionManager. Progress travels
 * through PrefsStore keys, so whatever the first frame has to see must be stored before the screen
 * is built. The player's choice comes out in the static fields of AppController.
 */
#include "LevelUiTestWorld.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/LevelSelection/ChapterBtn.h"
#include "game/GameSCripts/LevelSelection/LevelSelectBtn.h"
#include "game/GameSCripts/LevelSelection/LevelSelectionManager.h"
#include "game/GameSCripts/LevelSelection/MapSelectBtn.h"
#include "game/GameSCripts/Loading.h"

using namespace levelui;

namespace {

Json button(bool interactable) {
    return component("Button", {{"interactable", interactable}});
}

/// Map button e: "Map<e>" with a lock, a "_text" label, a progress bar and number, an outline.
Json mapButton(int e) {
    const std::string p = "Screen/Maps/Map" + std::to_string(e);
    // The starting values differ from what the tests expect: a fill of 0.5 and the text "-" have
    // to be replaced by 0.06 and "6", and buttons 1 to 4 start switched off, so an open map 1 was
    // switched on by the code under test.
    return object("Map" + std::to_string(e),
                  {component("Image"), component("Outline", {{"enabled", false}}), button(e == 0),
                   component("MapSelectBtn", {{"id", e},
                                              {"_lockObj", p + "/Lock"},
                                              {"_text", p + "/Caption"},
                                              {"_percentageFillImage", p + "/Fill"},
                                              {"_percentageText", p + "/Percent"},
                                              {"_outline", p},
                                              {"_btn", p}})},
                  {object("Lock"), object("Caption"),
                   object("Fill", {component("Image", {{"fillAmount", 0.5}})}),
                   object("Percent", {component("Text", {{"text", "-"}})})});
}

// The chapter buttons start usable with their lock hidden, so a locked chapter in a test comes
// from the scripts and not from this setup.
Json chapterButton(int c) {
    const std::string p = "Screen/Chapters/Chapter" + std::to_string(c);
    return object(
        "Chapter" + std::to_string(c),
        {component("Image"), button(true),
         component("ChapterBtn",
                   {{"id", c}, {"_btn", p}, {"_outline", p + "/Glow"}, {"LockImage", p + "/Lock"}})},
        {object("Glow", {}, {}, false), object("Lock", {}, {}, false)});
}

Json levelButton(int l) {
    const std::string p = "Screen/Levels/Level" + std::to_string(l);
    return object("Level" + std::to_string(l),
                  {component("LevelSelectBtn", {{"_lockObj", p + "/Lock"},
                                                {"_LevelText", p + "/Number"},
                                                {"_btn", p},
                                                {"OutlineImg_Common", p + "/Common"},
                                                {"OutlineImg_1v1", p + "/OneVsOne"},
                                                {"Default_Outline", p + "/Common"}}),
                   component("Image"), button(true)},
                  {object("Lock", {}, {}, false), object("Number", {component("Text")}),
                   object("Common", {}, {}, false), object("OneVsOne", {}, {}, false)});
}

/// The level-selection screen: five maps, four chapters (their panel open so they are created with
/// the screen), ten levels, and a loading screen that never gets far enough to switch scenes.
Json screen(bool chaptersOpen = true) {
    Json maps = Json::array(), levels = Json::array(), chapters = Json::array(), mapRefs = Json::array(),
         levelRefs = Json::array();
    for (int e = 0; e < 5; ++e) {
        maps.push_back(mapButton(e));
        mapRefs.push_back("Screen/Maps/Map" + std::to_string(e));
    }
    for (int c = 0; c < 4; ++c)
        chapters.push_back(chapterButton(c));
    for (int l = 0; l < 10; ++l) {
        levels.push_back(levelButton(l));
        levelRefs.push_back("Screen/Levels/Level" + std::to_string(l));
    }
    Json children = Json::array();
    children.push_back(object("Maps", {}, maps));
    children.push_back(object("Levels", {}, levels, false));
    children.push_back(object("Chapters", {}, chapters, chaptersOpen));
    children.push_back(object("Finger", {}, {}, false));
    return Json::array({
        object("Screen",
               {component("LevelSelectionManager", {{"_modePanel", "Screen/Maps"},
                                                    {"_levelsPanel", "Screen/Levels"},
                                                    {"_chapterPanel", "Screen/Chapters"},
                                                    {"_mapBtns", mapRefs},
                                                    {"_levelselctBtns", levelRefs},
                                                    {"_fingerImages", {"Screen/Finger"}},
                                                    {"_loadingScreen", "LoadingCanvas"}})},
               children),
        object("LoadingCanvas", {component("Loading", {{"waitTime", 1000.0}})}),
    });
}

class MenuLevelSelectionTest : public ::testing::Test {
  protected:
    // Passing false keeps the chapter buttons inactive, so that they first run when a test opens
    // their panel.
    void open(bool chaptersOpen = true) {
        w.build(screen(chaptersOpen));
        w.frames(1);
        lsm = w.get<LevelSelectionManager>("Screen");
    }
    // A map counts as open when the locked flag, the lock object and the button agree. A false
    // result means at least one of them says closed, not that all three do.
    bool mapOpen(int e) {
        auto* b = w.get<MapSelectBtn>("Map" + std::to_string(e));
        return !b->locked && !b->_lockObj->activeSelf() && b->_btn->interactable;
    }
    bool levelOpen(int l) {
        auto* b = w.get<LevelSelectBtn>("Level" + std::to_string(l));
        return !b->_lockObj->activeSelf() && b->_btn->interactable;
    }
    // The stored value is a count and not a level index: setCompleted(0, 3) writes 3 under
    // "uLevels0", which means levels 0, 1 and 2 are done and level 3 is next.
    void setCompleted(int map, int count) {
        engine::PrefsStore::instance().setInt("uLevels" + std::to_string(map), count);
    }

    TestWorld w;
    // Null until open() has run. Destroying the world's roots leaves it dangling, and another
    // open() must fetch it again before use.
    LevelSelectionManager* lsm = nullptr;
};

TEST_F(MenuLevelSelectionTest, AFreshStoreOpensMapZeroChapterZeroAndLevelZeroOnly) {
    open();
    EXPECT_TRUE(mapOpen(0));
    for (int e = 1; e < 5; ++e) {
        EXPECT_FALSE(mapOpen(e)) << e;
        EXPECT_TRUE(w.active("Screen/Maps/Map" + std::to_string(e) + "/Caption")) << e;
    }
    EXPECT_TRUE(w.get<engine::Outline>("Map0")->enabled());
    EXPECT_FALSE(w.get<engine::Outline>("Map1")->enabled());
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(w.get<ChapterBtn>("Chapter" + std::to_string(c))->locked, c != 0) << c;
    EXPECT_EQ(engine::PrefsStore::instance().getInt("Mode0", 0), 1);
    EXPECT_TRUE(w.active("Finger")); // no "TutorialDone" yet

    lsm->MapOk(0);
    EXPECT_TRUE(w.active("Levels"));
    EXPECT_TRUE(levelOpen(0));
    for (int l = 1; l < 10; ++l)
        EXPECT_FALSE(levelOpen(l)) << l;
    EXPECT_EQ(w.get<engine::Text>("Screen/Levels/Level4/Number")->text, "LEVEL 5");
    // Until a level is clicked the outline marks the level start would play.
    EXPECT_TRUE(w.active("Screen/Levels/Level0/Common"));
    EXPECT_FALSE(w.active("Screen/Levels/Level1/Common"));

    lsm->StartBtn();
    EXPECT_EQ(AppController::SelectedLevelId, 0);
    EXPECT_TRUE(w.get<Loading>("LoadingCanvas")->isLoading());
}

TEST_F(MenuLevelSelectionTest, ThreeCompletedLevelsOfMapZeroShowSixPercentAndOpenMapOne) {
    setCompleted(0, 3);
    open();
    // Three levels give 0.06 of the bar and the text 6, two percent for each level; the label
    // holds the bare number without a percent sign.
    EXPECT_NEAR(w.get<engine::Image>("Screen/Maps/Map0/Fill")->fillAmount, 0.06f, 1e-6f);
    EXPECT_EQ(w.get<engine::Text>("Screen/Maps/Map0/Percent")->text, "6");
    EXPECT_EQ(w.get<engine::Text>("Screen/Maps/Map1/Percent")->text, "0");
    EXPECT_TRUE(mapOpen(1));
    EXPECT_FALSE(w.active("Screen/Maps/Map1/Caption"));
    EXPECT_FALSE(mapOpen(2));

    lsm->MapOk(0);
    for (int l = 0; l < 10; ++l)
        EXPECT_EQ(levelOpen(l), l <= 3) << l;
    EXPECT_TRUE(w.active("Screen/Levels/Level3/Common"));
}

TEST_F(MenuLevelSelectionTest, StartPlaysTheClickedLevelOrElseTheFirstOneNotCompleted) {
    struct Case {
        int completed;
        int clicked; // -1: none
        int started;
    } cases[] = {
        {3, 1, 1},               // a clicked level wins
        {3, -1, 3},              // no click: the first level not yet completed
        {0, 2, 0},               // nothing completed: level 0 whatever was clicked
        {0, -1, 0}, {10, -1, 9}, // a map played to its end replays its last level rather than one past it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("completed " + std::to_string(c.completed) + ", clicked " + std::to_string(c.clicked));
        // Each case gets its own world, so a click or outline from one case cannot leak into the
        // next. The count is stored after the world is made and before the screen is built.
        TestWorld fresh;
        setCompleted(0, c.completed);
        fresh.build(screen());
        fresh.frames(1);
        auto* screenLsm = fresh.get<LevelSelectionManager>("Screen");
        screenLsm->MapOk(0);
        if (c.clicked >= 0) fresh.get<LevelSelectBtn>("Level" + std::to_string(c.clicked))->SelectLevel();
        // The click is recorded even when it is not honoured: in case {0, 2, 0} level 2 is marked
        // as clicked and outlined, yet StartBtn below still selects level 0.
        EXPECT_EQ(screenLsm->isclicked, c.clicked >= 0);
        if (c.clicked >= 0) {
            // Only the clicked level is outlined.
            for (int l = 0; l < 10; ++l)
                EXPECT_EQ(fresh.active("Screen/Levels/Level" + std::to_string(l) + "/Common"),
                          l == c.clicked);
        }
        screenLsm->StartBtn();
        EXPECT_EQ(AppController::SelectedLevelId, c.started);
    }
}

TEST_F(MenuLevelSelectionTest, NineLevelsOnOneMapOpenChapterOneOnEveryMap) {
    setCompleted(2, 9);
    // Map 1 has no wins in this store, so map 2 is marked open directly through its "Mode2" key.
    engine::PrefsStore::instance().setInt("Mode2", 1);
    open(false);
    lsm->MapOk(2);
    w.find("Chapters")->setActive(true); // the chapter panel opens after the map was chosen
    // The chapter buttons become active for the first time here, and the frame lets them read the
    // progress before they are checked.
    w.frames(1);
    EXPECT_FALSE(w.get<ChapterBtn>("Chapter1")->locked);
    EXPECT_TRUE(w.active("Screen/Chapters/Chapter1/Glow"));
    EXPECT_TRUE(w.get<ChapterBtn>("Chapter2")->locked);
    EXPECT_FALSE(w.get<engine::Button>("Chapter2")->interactable);

    // Another visit, map 0 with nothing completed: chapter 1 stays open.
    for (auto* root : std::vector<engine::GameObject*>(w.world().roots()))
        w.world().destroyImmediate(root);
    // The store survives the teardown, so this is a second visit with the same progress. Until
    // this call, lsm still pointed into the destroyed screen.
    open(true);
    // Opening the screen goes back to map 0 although map 2 was chosen before. Map 0 has a count of
    // zero, so the open chapter 1 below must come from the nine levels of map 2.
    EXPECT_EQ(AppController::SelectedEnvironment, 0);
    EXPECT_FALSE(w.get<ChapterBtn>("Chapter1")->locked);
    EXPECT_TRUE(w.get<ChapterBtn>("Chapter3")->locked);

    lsm->ChapterNextBtn(1);
    EXPECT_EQ(AppController::SelectedChapter, 1);
    EXPECT_FALSE(w.active("Chapters"));
    EXPECT_TRUE(w.active("Levels"));
}

TEST_F(MenuLevelSelectionTest, MapThreesFirstTenLevelsUseTheOneAgainstOneLook) {
    setCompleted(3, 4);
    engine::PrefsStore::instance().setInt("Mode3", 1);
    open();
    lsm->MapOk(3);
    EXPECT_EQ(AppController::SelectedEnvironment, 3);
    EXPECT_FALSE(w.active("Screen/Levels/Level0/Number"));
    EXPECT_TRUE(w.active("Screen/Levels/Level4/OneVsOne"));
    EXPECT_FALSE(w.active("Screen/Levels/Level4/Common"));
    lsm->SelectLevel(2);
    EXPECT_TRUE(w.active("Screen/Levels/Level2/OneVsOne"));
    EXPECT_FALSE(w.active("Screen/Levels/Level4/OneVsOne"));

    // Back on map 0 the common look returns and the numbers show again.
    lsm->MapOk(0);
    // Map 0 has no progress, so its outline falls on level 0; the earlier selection of level 2 on
    // map 3 does not carry over.
    EXPECT_TRUE(w.active("Screen/Levels/Level0/Number"));
    EXPECT_FALSE(w.active("Screen/Levels/Level2/OneVsOne"));
    EXPECT_TRUE(w.active("Screen/Levels/Level0/Common"));
}

TEST_F(MenuLevelSelectionTest, BackFromTheLevelsOpensMapsWhosePreviousMapHasTwoWins) {
    open();
    lsm->MapOk(0);
    setCompleted(1, 2);
    lsm->BackBtn1();
    auto& store = engine::PrefsStore::instance();
    // Each map is judged by the one before it: two wins on map 1 open map 2, while map 1 stays
    // closed because map 0 has none. The row of open maps can therefore have a gap.
    EXPECT_EQ(store.getInt("Mode2", 0), 1);
    EXPECT_EQ(store.getInt("Mode1", 0), 0);
    lsm->MapOk(7);
    EXPECT_EQ(countLog("no map button 7"), 1);
}

} // namespace
