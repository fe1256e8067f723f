// The four intros: how long each side's sequence runs from the "Humans" contact to play, what the
// hand-over shows, which human actor the apartment intro makes, and the real intro sets run through.

#include "LevelUiTestWorld.h"

#include "engine/packages/CameraBrain.h"
#include "engine/packages/PathFollower.h"
#include "engine/packages/VirtualCamera.h"
#include "engine/physics/BoxCollider.h"
#include "game/Cutscenes/CutSceneGoat.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"
#include "game/GameSCripts/UIManager.h"

#include <functional>
#include <memory>

namespace {

using namespace levelui;

const char* const kHudParts[] = {"UI", "HumanControls", "OverallUi", "CountingPanel", "FadeImage",
                                 "PickThingsPanel", "HomePanel", "DestroyThingsPanel", "EnemyPanel",
                                 "GoatCatchPanel"};

/// The HUD pieces the intros drive, every one hidden, each a root object named after its field.
Json hud() {
    Json fields = Json::object();
    Json objects = Json::array();
    for (const char* p : kHudParts) {
        fields[p] = p;
        Json comps = std::string(p) == "FadeImage" ? Json::array({component("Image", {{"color", {0, 0, 0, 1}}})})
                                                    : Json::array();
        objects.push_back(object(p, comps, Json::array(), false));
    }
    fields["LevelNumber"] = "LevelNumber";
    objects.push_back(object("LevelNumber", {component("Text")}));
    objects.push_back(object("Canvas", {component("UIManager", fields)}));
    return objects;
}

/// A bare game manager (its mode objects only), a main camera with the rig's brain and the
/// gameplay's follow camera, live as it is once the character has been spawned.
Json gameplay() {
    Json modes = Json::array();
    Json refs = Json::array();
    for (int m = 0; m < 5; ++m) {
        modes.push_back(object("Map" + std::to_string(m), Json::array(), Json::array(), false));
        refs.push_back("Modes/Map" + std::to_string(m));
    }
    return Json::array({
        object("Modes", Json::array(), modes),
        object("GameManager", {component("GameManager", {{"_gameModes", refs}})}),
        object("MainCam", {component("Camera"), component("CameraBrain", {{"defaultBlend", 0}})}),
        object("PlayerFollowCam", {component("VirtualCamera", {{"priority", 10}})}),
        object("Ground", {component("BoxCollider", {{"size", {40, 1, 40}}, {"center", {0, -0.5, 0}}})}),
    });
}

template <class... More> Json concat(Json a, More... more) {
    (a.insert(a.end(), more.begin(), more.end()), ...);
    return a;
}

struct Intro {
    const char* type;
    const char* setField; ///< the field naming the set put away behind the fade
    double babyTotal;     ///< seconds from the contact to play, baby/goat side
    double humanTotal;
};
const Intro kIntros[] = {
    {"CutSceneGoat", "CutSceneObj", 31.8, 14.3},
    {"Beachcutscene", "Cutscene", 24.5, 10.5},
    {"FarmcutScene", "Cutscene", 28.5, 11.4},
    {"Housecutscene", "Cutscene", 24.5, 10.5},
};

class CutsceneTest : public ::testing::Test {
  protected:
    std::unique_ptr<TestWorld> world_ = std::make_unique<TestWorld>();
    TestWorld& w() { return *world_; }
    /// A new world: empty scene, empty save store, fresh selection statics.
    void fresh() {
        world_.reset();
        world_ = std::make_unique<TestWorld>();
    }

    GameManager* gm() { return GameManager::Instance.get(); }
    bool running() { return gm() && gm()->_isGameRunning; }

    /// The HUD, the game manager and a bare intro of `type` on "Intro", with a goat and a set to put
    /// away and a "Humans" visitor standing by. The apartment intro gets its three human actors.
    engine::Behaviour* stage(const Intro& intro) {
        Json fields = {{"MainGoat", "Goat"}, {intro.setField, "Set"}};
        if (std::string(intro.type) == "CutSceneGoat") {
            fields["CutSceneHumans"] = {"templates/cutscenes/actors/Marty.json", "templates/cutscenes/actors/Carlas.json",
                                        "templates/cutscenes/actors/Juliea.json"};
            fields["SpawnCutPlayer"] = "Spawn";
        }
        w().build(concat(hud(), gameplay(),
                       Json::array({object("Goat"), object("Set"), object("Spawn"),
                                    object("Intro", {component(intro.type, fields)}),
                                    object("Visitor", {component("BoxCollider")})})));
        w().find("Visitor")->setTag("Humans");
        w().frames(1);
        for (const auto& c : w().find("Intro")->components())
            if (c->isBehaviour()) return static_cast<engine::Behaviour*>(c.get());
        return nullptr;
    }
    void contact(engine::Behaviour* intro) {
        intro->onTriggerEnter(*w().find("Visitor")->getComponent<engine::Collider>());
    }
    /// Runs `dt` frames until play starts (or `limit` seconds); the seconds it took.
    double untilPlay(double limit, float dt, const std::function<void(double)>& each = {}) {
        double t = 0.0;
        while (!running() && t < limit) {
            w().loop().frame(dt);
            t += dt;
            if (each) each(t);
        }
        return t;
    }
};

TEST_F(CutsceneTest, EachIntroRunsItsLengthFromTheContactToPlayOnBothSides) {
    constexpr float kDt = 1.0f / 256.0f;
    for (const Intro& intro : kIntros)
        for (int side : {0, 1}) {
            SCOPED_TRACE(std::string(intro.type) + (side ? " human side" : " baby side"));
            fresh();
            AppController::SelectedEnvironment = side;
            engine::Behaviour* cut = stage(intro);
            ASSERT_NE(cut, nullptr);
            w().seconds(1.0); // nothing happens before the contact
            EXPECT_FALSE(running());
            EXPECT_TRUE(w().active("Set"));

            contact(cut);
            bool setGoneBeforePlay = false;
            const double total = side ? intro.humanTotal : intro.babyTotal;
            const double took = untilPlay(total + 2.0, kDt, [&](double) {
                if (!w().find("Set")->activeInHierarchy() && w().active("FadeImage")) setGoneBeforePlay = true;
            });
            // Every wait ends on the first frame past it, so the sum may run over by a frame a wait.
            EXPECT_GE(took, total - 1e-3);
            EXPECT_LE(took, total + 0.05);
            EXPECT_TRUE(setGoneBeforePlay) << "the set goes while the screen is black";
            EXPECT_TRUE(w().active("OverallUi"));
            EXPECT_FALSE(w().active("CountingPanel"));
            EXPECT_FALSE(w().active("FadeImage"));
            EXPECT_TRUE(w().active("Goat")) << "the goat stays a second into play";
            w().seconds(1.05);
            EXPECT_FALSE(w().active("Goat"));
        }
}

TEST_F(CutsceneTest, ControlsShownAtTheEndFollowTheSideChosenThen) {
    for (const Intro& intro : kIntros)
        for (int startSide : {0, 1}) {
            SCOPED_TRACE(std::string(intro.type) + " started on side " + std::to_string(startSide));
            fresh();
            AppController::SelectedEnvironment = startSide;
            contact(stage(intro));
            w().seconds(2.5);
            // Switched mid-intro: the sequence already chosen runs on, the controls follow the new side.
            AppController::SelectedEnvironment = startSide ? 0 : 1;
            untilPlay(40.0, kFrame);
            ASSERT_TRUE(running());
            EXPECT_EQ(w().active("UI"), startSide == 1);
            EXPECT_EQ(w().active("HumanControls"), startSide == 0);
        }
}

TEST_F(CutsceneTest, HumanSideHintsStartAtTheContactBabySideHintsAfterTheFirstWait) {
    struct Case {
        Intro intro;
        double firstHint; ///< baby side: seconds from the contact to PickThingsPanel
    } cases[] = {{kIntros[0], 8.0 + 2.0}, {kIntros[1], 2.0 + 2.5}, {kIntros[2], 5.1 + 3.0}, {kIntros[3], 2.0 + 3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intro.type);
        fresh();
        AppController::SelectedEnvironment = 1;
        contact(stage(c.intro));
        w().frames(1);
        // The apartment's human side shows its hint once the chase starts, 4.5 s in.
        const bool atOnce = std::string(c.intro.type) != "CutSceneGoat";
        EXPECT_EQ(w().active("GoatCatchPanel"), atOnce);
        if (!atOnce) {
            w().seconds(4.5);
            EXPECT_TRUE(w().active("GoatCatchPanel"));
        }

        fresh();
        AppController::SelectedEnvironment = 0;
        contact(stage(c.intro));
        w().seconds(c.firstHint - 0.1);
        EXPECT_FALSE(w().active("PickThingsPanel"));
        w().seconds(0.2);
        EXPECT_TRUE(w().active("PickThingsPanel"));
        EXPECT_FALSE(w().active("GoatCatchPanel"));
    }
}

TEST_F(CutsceneTest, ApartmentActorFollowsTheSavedSideAndFallsBackOnABadIndex) {
    struct Case {
        int playerType;
        int selected;
        const char* actor;
        bool logged;
    } cases[] = {
        {0, 2, "MartyActor", false},  // baby side: always the first actor, whatever is stored
        {0, 7, "MartyActor", false},
        {1, 2, "JulieaActor", false}, // human side: the chosen character's own actor
        {1, 1, "CarlasActor", false},
        {1, 3, "MartyActor", true},   // past the list: logged, the first actor
        {1, -1, "MartyActor", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("_PlayerType " + std::to_string(c.playerType) + ", character " + std::to_string(c.selected));
        fresh();
        engine::Log::clearHistory();
        engine::PrefsStore::instance().setInt("_PlayerType", c.playerType);
        PlayerSelManager::SelectedPlayerNum = c.selected;
        auto* cut = static_cast<CutSceneGoat*>(stage(kIntros[0]));
        ASSERT_NE(cut->InstatiatedHuman.get(), nullptr);
        EXPECT_EQ(cut->InstatiatedHuman->name(), c.actor);
        EXPECT_EQ(countLog("CutSceneGoat: no human actor"), c.logged ? 1 : 0);
        EXPECT_EQ(w().find("Spawn")->transform().position(), cut->InstatiatedHuman->transform().position());
    }
    PlayerSelManager::SelectedPlayerNum = 0;
}

TEST_F(CutsceneTest, ApartmentWithoutActorsOrHudStillHandsOver) {
    // No actor templates and no HUD: each missing piece is logged once and play still starts.
    w().build(concat(gameplay(), Json::array({object("Intro", {component("CutSceneGoat")}),
                                            object("Visitor", {component("BoxCollider")})})));
    w().find("Visitor")->setTag("Humans");
    w().frames(1);
    auto* cut = w().get<CutSceneGoat>("Intro");
    EXPECT_EQ(cut->InstatiatedHuman.get(), nullptr);
    EXPECT_EQ(countLog("CutSceneHumans is empty"), 1);
    AppController::SelectedEnvironment = 0;
    cut->onTriggerEnter(*w().find("Visitor")->getComponent<engine::Collider>());
    EXPECT_LT(untilPlay(40.0, kFrame), 32.0);
    EXPECT_TRUE(running());
    EXPECT_EQ(countLog("no HUD (UIManager.Instance)"), 1);
}

TEST_F(CutsceneTest, OnlyHumansStartAnIntro) {
    AppController::SelectedEnvironment = 0;
    engine::Behaviour* cut = stage(kIntros[1]);
    w().find("Visitor")->setTag("Player");
    contact(cut);
    w().seconds(26.0);
    EXPECT_FALSE(running());
    EXPECT_TRUE(w().active("Set"));
}

// ---- the real intro sets, on a bare stage: their actors reach the trigger, their cameras hand over ----

class IntroSetTest : public CutsceneTest {
  protected:
    void load(const std::string& intro) {
        w().build(concat(hud(), gameplay(), Json::array({{{"template", "templates/cutscenes/" + intro + ".json"}}})));
    }
    engine::CameraBrain* brain() { return w().get<engine::CameraBrain>("MainCam"); }
};

TEST_F(IntroSetTest, EachSetPlaysThroughOnItsOwnAndHandsTheCameraBack) {
    struct Case {
        const char* intro;
        double latestContact; ///< seconds by which its actors have met the trigger
        double babyTotal;
        double humanTotal;
    } cases[] = {{"CutSceneGoat", 0.1, 31.8, 14.3}, {"Housecutscene", 3.5, 24.5, 10.5},
                 {"FarmcutScene", 5.0, 28.5, 11.4}, {"Beachcutscene", 3.5, 24.5, 10.5}};
    for (const Case& c : cases)
        for (int side : {0, 1}) {
            SCOPED_TRACE(std::string(c.intro) + (side ? " human side" : " baby side"));
            fresh();
            engine::Log::clearHistory();
            AppController::SelectedEnvironment = side;
            load(c.intro);
            w().frames(2);
            engine::VirtualCamera* opening = brain()->activeCamera();
            ASSERT_NE(opening, nullptr);
            EXPECT_NE(opening->gameObject().name(), "PlayerFollowCam") << "the intro's camera outranks the gameplay's";

            const double took = untilPlay(60.0, kFrame);
            ASSERT_TRUE(running());
            const double total = side ? c.humanTotal : c.babyTotal;
            EXPECT_GE(took, total);
            EXPECT_LE(took, total + c.latestContact + 0.2) << "the actors meet the trigger in time, once";
            w().frames(1);
            ASSERT_NE(brain()->activeCamera(), nullptr);
            EXPECT_EQ(brain()->activeCamera()->gameObject().name(), "PlayerFollowCam");
            EXPECT_EQ(countLog("that step is skipped"), 0) << "every reference of the set is filled";
            // A second copy of the sequence would fade the screen again in play.
            w().seconds(6.0);
            EXPECT_FALSE(w().active("FadeImage"));
            EXPECT_FALSE(w().active("CountingPanel"));
        }
}

TEST_F(IntroSetTest, ApartmentBreakInThenChase) {
    AppController::SelectedEnvironment = 0;
    load("CutSceneGoat");
    w().frames(2);
    auto* cut = w().get<CutSceneGoat>("CutSceneGoat");
    engine::GameObject* human = cut->InstatiatedHuman.get();
    ASSERT_NE(human, nullptr);
    auto* follower = human->getComponent<engine::PathFollower>();
    ASSERT_NE(follower, nullptr);
    EXPECT_FALSE(follower->enabled()) << "the human stands until the chase";
    EXPECT_TRUE(w().active("Picture"));

    w().seconds(0.6); // the break-in
    EXPECT_FALSE(w().active("Picture"));
    EXPECT_TRUE(w().active("CrackPicture"));
    EXPECT_TRUE(w().active("Angry_par"));
    EXPECT_TRUE(w().active("Des_Par"));
    EXPECT_EQ(brain()->activeCamera(), cut->othercam.get());

    w().seconds(4.0); // the chase
    EXPECT_FALSE(w().active("othercam"));
    EXPECT_FALSE(w().active("Angry_par"));
    EXPECT_TRUE(follower->enabled());
    EXPECT_EQ(follower->path.get(), cut->pathManager.get());
    EXPECT_EQ(brain()->activeCamera(), cut->vcamG.get());
    EXPECT_EQ(cut->vcamG->follow.get(), human);
    const glm::vec3 before = human->transform().position();
    w().seconds(1.0);
    EXPECT_GT(glm::length(human->transform().position() - before), 2.0f) << "the human runs";
}

} // namespace
