// The allies squad: extra babies on the spawn points one every 0.1 s, the environment's humans
// switched on or hidden by side, the health pickup, and the minimap that shows them.

#include "EnemiesTestWorld.h"

#include "engine/core/Time.h"
#include "engine/packages/Minimap.h"
#include "engine/packages/MinimapMarker.h"
#include "engine/packages/TargetMarker.h"
#include "game/Enemies/EnemyCollectiveController.h"
#include "game/Enemies/GrimanceMovement.h"
#include "game/Enemies/HumansAttack.h"
#include "game/GameSCripts/AppController.h"

using namespace enemies;
using engine::GameObject;
using engine::Handle;

namespace {

// HumanLists is empty by default, for the tests that only spawn babies.
Json squad(Json humanLists = Json::array()) {
    return object("My_EnemyCollectiveController",
                  {component("EnemyCollectiveController", {{"TemplateList", "data/EnemyCardList.json"}, {"HumanLists", humanLists}})});
}

// Makes n points in a row at z = -5, two metres apart from x = -6: for n = 4 they lie at -6, -4,
// -2 and 0. A non-zero offMesh moves the last one there; zero means no such point, so the origin
// cannot be asked for.
std::vector<Handle<GameObject>> spawnPoints(Level& l, int n, glm::vec3 offMesh = {0, 0, 0}) {
    std::vector<Handle<GameObject>> points;
    for (int i = 0; i < n; ++i) {
        GameObject* p = l.world().createObject("Spawn" + std::to_string(i));
        p->transform().setPosition(i == n - 1 && offMesh != glm::vec3(0) ? offMesh : glm::vec3(2.0f * i - 6.0f, 0, -5));
        points.emplace_back(p);
    }
    return points;
}

int extraBabies(Level& l) { return static_cast<int>(l.world().findAllWithTag("ExtraBaby").size()); }

} // namespace

TEST(EnemiesSquad, SpawnsNMinusOneExtraBabiesOneEveryTenthOfASecond) {
    // One point is the lower edge: it must give no baby at all.
    for (int n : {1, 4, 7}) {
        SCOPED_TRACE(n);
        Level l;
        auto* ctrl = l.add(squad())->getComponent<EnemyCollectiveController>();
        auto points = spawnPoints(l, n);
        const double t0 = engine::Time::time();
        ctrl->SpawnEnemies(points);
        std::vector<double> times; // when each one appeared, after the call
        // Steps one frame at a time for 2 s, well past the 0.6 s that six babies need, so late
        // extras would be seen too. The inner loop notes a time for each new baby; two in the same
        // frame get equal times, and the interval check below then fails.
        for (int seen = 0; engine::Time::time() - t0 < 2.0;) {
            l.frames(1);
            for (; seen < extraBabies(l); ++seen) times.push_back(engine::Time::time() - t0);
        }
        ASSERT_EQ(static_cast<int>(times.size()), n - 1);
        for (size_t k = 0; k < times.size(); ++k) {
            // The first interval runs from the call itself, so the first baby also has to wait its
            // 0.1 s.
            const double interval = times[k] - (k == 0 ? 0.0 : times[k - 1]);
            EXPECT_GE(interval, 0.1 - 1e-6) << k;
            // A wait ends on the first frame past it, so an interval may run over by about a
            // frame; the half frame more is slack.
            EXPECT_LE(interval, 0.1 + 1.5 * levelui::kFrame) << k;
        }
        // Each stands on its own point, under its template's name.
        for (size_t j = 1; j < points.size(); ++j) {
            bool found = false;
            for (GameObject* b : l.world().findAllWithTag("ExtraBaby"))
                found = found || glm::distance(b->transform().position(), points[j]->transform().position()) < 0.3f;
            EXPECT_TRUE(found) << "spawn point " << j;
        }
    }
}

TEST(EnemiesSquad, MarkersOnlyOnTheHumanSideAndBadSpawnPointsAreSafe) {
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        Level l;
        // A static value that outlives the Level, so each case sets it before the squad is added
        // and cannot inherit the side of the last one.
        AppController::SelectedEnvironment = side;
        auto* ctrl = l.add(squad())->getComponent<EnemyCollectiveController>();
        // Of the four points, the first gets no baby, point 1 is cleared below and point 3 is off
        // the mesh. Two babies are left, since being off the mesh is logged but does not stop the
        // spawn.
        auto points = spawnPoints(l, 4, {300, 0, 300});
        points[1] = nullptr; // a point that went away
        ctrl->SpawnEnemies(points);
        l.seconds(0.5);
        ASSERT_EQ(extraBabies(l), 2) << "the missing point is skipped";
        for (GameObject* b : l.world().findAllWithTag("ExtraBaby")) {
            auto* marker = b->getComponentInChildren<engine::MinimapMarker>(true);
            ASSERT_NE(marker, nullptr);
            // The marker exists on both sides; only its enabled flag differs.
            EXPECT_EQ(marker->enabled(), side == 1);
        }
        EXPECT_EQ(levelui::countLog("EnemyCollectiveController: spawn point 1 is missing"), 1);
        EXPECT_EQ(levelui::countLog("is off the navigation mesh"), 1);
        l.running(true);
        // Runs the level with the stranded baby in it, which has to get through its frames without
        // a mesh under it.
        l.seconds(0.5);
    }
}

TEST(EnemiesSquad, ActiavteSwitchesHumansOnOrHidesThemBySide) {
    struct Case {
        int side;
        bool moving, shown;
    };
    // Side 0 switches the humans on and side 1 hides their mesh. Sides 2 and 4 do neither: the
    // humans stay visible and still.
    for (const Case c : {Case{0, true, true}, Case{1, false, false}, Case{2, false, true}, Case{4, false, true}}) {
        SCOPED_TRACE(c.side);
        Level l;
        AppController::SelectedEnvironment = c.side;
        // The argument of Actiavte is a zero-based index into these records, so 1 picks the second
        // one, with Human2.
        Json lists = Json::array({{{"Env", "Enviornment1"}, {"Human", {"Env/Human1"}}},
                                  {{"Env", "Enviornment2"}, {"Human", {"Env/Human2"}}}});
        // Both humans start switched off, so an enabled one afterwards is the work of Actiavte.
        Json doc = Json::array({object("Env", {}, {human("Human1", {4, 0, 4}, false, "Env/Human1"), human("Human2", {-4, 0, 4}, false, "Env/Human2")}),
                                squad(lists)});
        l.build(doc);
        l.frames(1);
        EnemyCollectiveController::Instance->Actiavte(1);
        EXPECT_EQ(l.comp<GrimanceMovement>("Env/Human2")->enabled(), c.moving);
        EXPECT_EQ(l.active("Env/Human2/HumanMesh"), c.shown);
        EXPECT_FALSE(l.comp<GrimanceMovement>("Env/Human1")->enabled()) << "other environments are left alone";
        EXPECT_TRUE(l.active("Env/Human1/HumanMesh"));
    }
}

TEST(EnemiesSquad, AMissingOrEmptyRecordFindsThePlacesHumansOrLogs) {
    Level l;
    AppController::SelectedEnvironment = 0;
    // None of the three records lists humans, and only the third has a place in the scene. Index 2
    // can therefore fall back on the humans below its place, while index 0 has a record but
    // nothing to find.
    l.build(Json::array({object("Enviornments", {},
                                {object("Enviornment3", {},
                                        {object("Place", {}, {object("Humans", {}, {human("Human1", {4, 0, 4}, false, "Enviornments/Enviornment3/Place/Humans/Human1")})})})}),
                         squad(Json::array({{{"Env", "Enviornment1"}}, {{"Env", "Enviornment2"}}, {{"Env", "Enviornment3"}}}))}));
    l.frames(1);
    auto* ctrl = EnemyCollectiveController::Instance.get();
    ctrl->Actiavte(2); // an empty list: the place's own humans
    EXPECT_TRUE(l.comp<GrimanceMovement>("Enviornments/Enviornment3/Place/Humans/Human1")->enabled());

    // Three records make 0 to 2 the valid indices; 7 and -1 test both ends and must be logged
    // rather than read.
    ctrl->Actiavte(7);
    ctrl->Actiavte(-1);
    EXPECT_EQ(levelui::countLog("EnemyCollectiveController: no HumanLists record for environment 7"), 1);
    EXPECT_EQ(levelui::countLog("EnemyCollectiveController: no HumanLists record for environment -1"), 1);
    // The record exists this time, so the message differs: humans are missing, not the record.
    ctrl->Actiavte(0);
    EXPECT_EQ(levelui::countLog("EnemyCollectiveController: no humans for environment 0"), 1);
}

TEST(EnemiesSquad, HealthFlashesThePickupImageOnTheBabySideOnly) {
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        Level l;
        AppController::SelectedEnvironment = side;
        GameObject* health = l.add(at(object("Health", {component("BoxCollider", {{"isTrigger", true}}), component("health")}), {0, 0.5f, 0}));
        l.add(player({0, 0, 0}));
        l.frames(3); // the physics finds the overlap
        EXPECT_EQ(l.active("PickUpImage"), side == 0);
        EXPECT_TRUE(health->activeSelf());
        l.seconds(2.6);
        // The image is a flash: by 2.6 s after the pickup it is hidden again. On side 1 it was
        // never shown.
        EXPECT_FALSE(l.active("PickUpImage"));
        // The pool is looked for only after a real pickup, so no message on side 1 shows that the
        // touch was ignored there altogether.
        EXPECT_EQ(levelui::countLog("health: no B_ObjectPooler"), side == 0 ? 1 : 0) << "no pool here: logged";
    }
}

TEST(EnemiesSquad, TheMinimapPlacesMarkersAroundItsTargetHeadingUp) {
    Level l;
    // A 200 by 200 frame with a range of 20 puts 100 units on 20 m, or 5 units per metre: a marker
    // 10 m ahead lands at 50.
    l.add(object("MiniMapObj", {component("Canvas"), component("Minimap", {{"mapFrame", "MiniMapObj/MapFrame"}, {"range", 20}})},
                 {object("MapFrame", {component("RectTransform", {{"sizeDelta", {200, 200}}}), component("Image")})}));
    auto* map = l.comp<engine::Minimap>("MiniMapObj");
    GameObject* centre = l.world().createObject("Centre");
    map->setTarget(centre);

    struct Case {
        glm::vec3 world;
        float yaw;
        glm::vec2 expected;
    };
    const Case cases[] = {
        {{0, 0, 10}, 0, {0, 50}},     // ahead, half the range: halfway up
        {{10, 0, 0}, 0, {50, 0}},     // to the right
        {{0, 0, 40}, 0, {0, 100}},    // beyond the range: at the rim
        {{10, 0, 0}, 90, {0, 50}},    // turned to face +x: what is at +x is ahead
        {{0, 0, 10}, 90, {-50, 0}},   // and +z is now on the left
    };
    for (const Case& c : cases) {
        // The world points stay put and only the target turns, so a changed result comes from
        // rotating the offset into the target's heading.
        centre->transform().setRotation(glm::quat(glm::radians(glm::vec3(0, c.yaw, 0))));
        auto p = map->mapPoint(c.world, true);
        // mapPoint may return nothing, so this must hold before the result is read.
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->x, c.expected.x, 0.01f);
        EXPECT_NEAR(p->y, c.expected.y, 0.01f);
    }
    EXPECT_FALSE(map->mapPoint({0, 0, 40}, false)) << "without clamping, beyond the range is off the map";

    // Markers show while enabled, and the dots follow.
    GameObject* a = l.add(at(object("A", {component("MinimapMarker")}), {5, 0, 5}));
    // Starts disabled, so the first count must be 1 although both markers are within range.
    l.add(at(object("B", {component("MinimapMarker", {{"enabled", false}})}), {-5, 0, 5}));
    // The dots are counted a frame after each change, since the map updates them per frame.
    l.frames(1);
    EXPECT_EQ(map->visibleDots(), 1);
    l.comp<engine::MinimapMarker>("B")->setEnabled(true);
    l.frames(1);
    EXPECT_EQ(map->visibleDots(), 2);
    a->setActive(false);
    l.frames(1);
    // A's marker is still enabled, but its object is inactive, and that alone removes the dot.
    EXPECT_EQ(map->visibleDots(), 1);
    map->setTarget(nullptr);
    l.frames(1);
    // B is still enabled and in range; without a target there is no centre to place it around, so
    // its dot goes too.
    EXPECT_EQ(map->visibleDots(), 0);
}

TEST(EnemiesSquad, StandDownStopsTheAIOfTheSceneNowAndLater) {
    Level l;
    AppController::SelectedEnvironment = 0;
    // Human1 starts on and Human2 off, to cover both an AI that has to be stopped now and one that
    // would be switched on later.
    l.build(Json::array({object("Env", {}, {human("Human1", {4, 0, 4}, true, "Env/Human1"), human("Human2", {-4, 0, 4}, false, "Env/Human2")}),
                         squad(Json::array({{{"Env", "Enviornment1"}, {"Human", {"Env/Human1", "Env/Human2"}}}}))}));
    l.add(baby("Baby", {0, 0, 3}));
    auto* ctrl = EnemyCollectiveController::Instance.get();
    ctrl->StandDown();
    // No frame has passed since StandDown, so what is already in the scene stops within the call.
    EXPECT_FALSE(l.comp<GrimanceMovement>("Env/Human1")->enabled());
    EXPECT_FALSE(l.comp<HumansAttack>("Env/Human1")->enabled());
    EXPECT_FALSE(l.comp<AIMovement>("Baby")->enabled());

    // On side 0 this would normally switch Human2 on, so its staying off shows that the stand-down
    // is remembered.
    ctrl->Actiavte(0);
    EXPECT_FALSE(l.comp<GrimanceMovement>("Env/Human2")->enabled()) << "switched on later, it stays off";
    ctrl->SpawnEnemies(spawnPoints(l, 3));
    l.seconds(0.5);
    // Three points give two new babies, which with the one added by hand makes three. They still
    // spawn after the stand-down; only their AI stays off.
    ASSERT_EQ(extraBabies(l), 3);
    for (auto* ai : l.world().findObjectsOfType<AIMovement>(true)) EXPECT_FALSE(ai->enabled()) << ai->gameObject().name();
}

TEST(EnemiesSquad, TheTargetMarkerSitsOverItsTargetOrAtTheEdgeTowardsIt) {
    Level l;
    l.add(object("Eye", {component("Camera")}));
    l.add(at(object("Target"), {0, 0, 10}));
    l.add(object("Hud", {component("Canvas")},
                 {object("Marker", {component("RectTransform"), component("TargetMarker", {{"target", "Target"}, {"camera", "Eye"}})})}));
    auto* marker = l.comp<engine::TargetMarker>("Hud/Marker");
    l.frames(1);
    // The target is straight ahead of the camera here, so this first point serves as the canvas
    // centre for the cases below, whatever the canvas size.
    const glm::vec2 centre = marker->canvasPoint();
    EXPECT_TRUE(marker->onScreen());

    struct Case {
        glm::vec3 where;
        bool onScreen;
        int side; // 0 centre, 1 right edge, -1 left edge
    };
    // The last two cases lie behind the camera, where a plain perspective divide mirrors x: -3
    // over a depth of -10 comes out positive, on the right. The marker must still go to the left
    // edge.
    for (const Case c : {Case{{0, 0, 10}, true, 0}, Case{{30, 0, 5}, false, 1}, Case{{-30, 0, 5}, false, -1},
                         Case{{-3, 0, -10}, false, -1}, Case{{3, 0, -10}, false, 1}}) { // behind: towards its side
        l.find("Target")->transform().setPosition(c.where);
        l.frames(1);
        EXPECT_EQ(marker->onScreen(), c.onScreen) << c.where.x << " " << c.where.z;
        const glm::vec2 p = marker->canvasPoint();
        // Twice the centre is the full width, so the right edge is the width less the margin: with
        // a centre at 400 it would be 800 - 60 = 740, and the left edge 60.
        const float expectedX = c.side == 0 ? centre.x : c.side > 0 ? 2.0f * centre.x - 60.0f : 60.0f; // 60: the margin
        EXPECT_NEAR(p.x, expectedX, 1.0f) << c.where.x << " " << c.where.z;
        if (c.side == 0) {
            // Height is compared only for the target in view; for the edge cases just the side is
            // fixed.
            EXPECT_NEAR(p.y, centre.y, 1.0f);
        }
    }
}
