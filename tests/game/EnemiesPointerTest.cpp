// The HUD's enemy pointer: markers gathered into the controls canvas and switched on 2 s after the
// level asks, with the player and camera found then; each marker aiming at a hunting human (at the
// screen's edge while it is out of view) or, while a toy is carried, at home.

#include "EnemiesTestWorld.h"

#include "engine/core/Log.h"
#include "engine/packages/TargetMarker.h"
#include "engine/ui/Image.h"
#include "game/Enemies/EnemyCollectiveController.h"
#include "game/Enemies/EnemyPointer.h"
#include "game/Enemies/GrimanceMovement.h"
#include "game/Enemies/LevelStartCalls.h"
#include "game/Enemies/WayPointMarker.h"

using namespace enemies;
using engine::GameObject;
using engine::TargetMarker;

namespace {

// A HUD marker whose TargetMarker starts disabled, so a test can see the pointer switch it on.
// `extra` adds components after the two basic ones, `children` the dot.
Json marker(const std::string& name, Json extra = Json::array(), Json children = Json::array()) {
    Json comps = Json::array(
        {component("RectTransform", {{"sizeDelta", {40, 40}}}), component("TargetMarker", {{"enabled", false}})});
    for (const Json& c : extra) comps.push_back(c);
    return object(name, comps, children);
}

/// A canvas with the controls container, the pointer and, under "Waiting", the markers it gathers.
Json hud(Json markers, Json pointerFields = Json::object()) {
    // Written over the caller's fields, so it replaces any container passed in; a test that wants
    // none clears the field on the built component.
    pointerFields["ControlsCanvasContainer"] = "Hud/Controls";
    // LevelStartCalls is wired to call SetWayPointRef on the pointer, which ties the markers' wait
    // to the start of the level. Waiting sits 5 units up, which gives the markers a placement of
    // their own to keep when they move to Controls.
    return object("Hud", {component("Canvas")},
                  {object("Controls", {component("RectTransform")}),
                   object("Pointer", {component("EnemyPointer", pointerFields),
                                      component("LevelStartCalls", {{"onLevelStart",
                                                                     {{"calls",
                                                                       {{{"target", "Hud/Pointer"},
                                                                         {"component", "EnemyPointer"},
                                                                         {"method", "SetWayPointRef"}}}}}}})}),
                   at(object("Waiting", {}, markers), {0, 5, 0})});
}

} // namespace

// The chain under test: the level runs, LevelStartCalls fires, SetWayPointRef starts a 2 s wait,
// and at its end the gathered markers get the player and the camera and are enabled. Gathering
// comes first, because a marker added after that has to wait for another call.
TEST(EnemiesPointer, MarkersGoOnTwoSecondsAfterTheLevelStartsWithThePlayerAndCameraFoundThen) {
    Level l;
    l.add(at(object("MainCamera", {component("Camera")}), {0, 1, -5}));
    l.add(object("SceneCam", {component("Camera")}));
    l.add(hud(Json::array({marker("A"), marker("B")})));
    auto* pointer = EnemyPointer::_instance.get();
    ASSERT_NE(pointer, nullptr);
    GameObject* controls = l.find("Hud/Controls");
    const glm::vec3 placed = l.find("A")->transform().position();
    pointer->AddWayPointToList(l.find("A"));
    pointer->AddWayPointToList(l.find("B"));
    EXPECT_EQ(l.find("A")->transform().parent(), &controls->transform());
    EXPECT_EQ(l.find("A")->transform().position(), placed) << "moved keeping its world placement";

    l.seconds(1.0);
    EXPECT_FALSE(l.comp<LevelStartCalls>("Hud/Pointer")->fired()) << "nothing before the level runs";
    l.running(true);
    l.frames(1);
    EXPECT_TRUE(l.comp<LevelStartCalls>("Hud/Pointer")->fired());
    l.add(player({0, 0, 0})); // the player comes after the call, within the wait
    // The frame above plus 1.8 s stays short of 2 s; the 0.3 s that follow pass it, so the pair
    // brackets the wait.
    l.seconds(1.8);
    EXPECT_FALSE(l.comp<TargetMarker>("A")->enabled()) << "still within the 2 s wait";
    l.seconds(0.3);
    for (const char* name : {"A", "B"}) {
        auto* m = l.comp<TargetMarker>(name);
        EXPECT_TRUE(m->enabled()) << name;
        EXPECT_EQ(m->player.get(), l.find("Player")) << name;
        EXPECT_EQ(m->camera.get(), l.find("MainCamera")) << name;
    }

    // One registered after the run waits for the next call; the camera found stays in use.
    l.add(object("Late", {component("RectTransform"), component("TargetMarker", {{"enabled", false}})}));
    pointer->AddWayPointToList(l.find("Late"));
    // Assigned by hand to a camera with another name: a fresh lookup would bring back MainCamera,
    // and the check on Late's camera would fail.
    pointer->_MainCam = l.comp<engine::Camera>("SceneCam");
    // Longer than the 2 s wait, so Late staying off shows that registering starts no wait of its
    // own.
    l.seconds(3.0);
    EXPECT_FALSE(l.comp<TargetMarker>("Late")->enabled());
    pointer->SetWayPointRef();
    l.seconds(2.1);
    EXPECT_TRUE(l.comp<TargetMarker>("Late")->enabled());
    EXPECT_EQ(l.comp<TargetMarker>("Late")->camera.get(), l.find("SceneCam")) << "a set camera is not looked up again";
    EXPECT_EQ(pointer->wayPoints().size(), 3u);
}

TEST(EnemiesPointer, MissingPiecesAreLoggedAndNothingBreaks) {
    Level l;
    l.add(hud(Json::array({object("NoMarker", {component("RectTransform")})}), {{"ControlsCanvasContainer", nullptr}}));
    auto* pointer = EnemyPointer::_instance.get();
    // hud() has filled the field despite the null passed in, so it is cleared here, before the
    // first marker is offered.
    pointer->ControlsCanvasContainer = nullptr;
    pointer->AddWayPointToList(nullptr);
    pointer->AddWayPointToList(l.find("NoMarker"));
    pointer->SetWayPointRef();
    l.seconds(2.1);
    EXPECT_EQ(l.find("NoMarker")->transform().parent(), &l.find("Hud/Waiting")->transform()) << "left where it was";
    for (const char* line :
         {"AddWayPointToList was given no marker", "ControlsCanvasContainer is not set",
          "no camera named \"MainCamera\"", "no object tagged \"Player\"", "NoMarker has no TargetMarker"})
        EXPECT_EQ(levelui::countLog(line), 1) << line;
}

TEST(EnemiesPointer, AMarkerFollowsAHuntingHumanToTheScreensEdgeAndHomeWhileAToyIsCarried) {
    Level l;
    l.gm().PlayerTeam = teamtype::isDefender;
    l.add(object("My_EnemyCollectiveController",
                 {component("EnemyCollectiveController", {{"TemplateList", "data/EnemyCardList.json"}})}));
    // Far to the right of a camera that looks along +z, so out of its view.
    const std::string path = "Enviornments/Enviornment1/Place/Humans/Human1";
    // Index 3 relies on the order in which human() lists its components. The player stands about
    // 18 units off, far outside a detectionRadius of 1, and the small moveRadius keeps the human
    // near x = 18, out of the camera's view.
    Json hunter = human("Human1", {18, 0, 2}, true, path);
    hunter["components"][3]["fields"]["moveRadius"] = 0.5;
    hunter["components"][3]["fields"]["detectionRadius"] = 1;
    hunter["children"][0]["components"].push_back(component("MinimapMarker", {{"color", {1, 0.25, 0.2, 1}}}));
    l.add(object("Enviornments", {},
                 {object("Enviornment1", {}, {object("Place", {}, {object("Humans", {}, {hunter})})})}));
    l.add(object("MainCamera", {component("Camera")}));
    l.add(player({0, 0, 0}));
    // The dot starts white, so the colour check below shows that it took on the human's minimap
    // colour.
    auto dot = [] {
        return Json::array(
            {object("Dot", {component("RectTransform"), component("Image", {{"color", {1, 1, 1, 1}}})})});
    };
    // The dot paths name Waiting because that is where the markers are built; the checks further
    // down use Controls, where they have moved by then. Hunter 5 asks for a sixth human in a place
    // that holds one.
    l.add(hud(Json::array(
        {marker(
             "HunterMark",
             {component("WayPointMarker", {{"aim", "Hunter"}, {"hunter", 0}, {"dot", "Hud/Waiting/HunterMark/Dot"}})},
             dot()),
         marker("HomeMark", {component("WayPointMarker", {{"aim", "Home"}, {"dot", "Hud/Waiting/HomeMark/Dot"}})},
                dot()),
         marker("NoSuchHuman", {component("WayPointMarker", {{"aim", "Hunter"}, {"hunter", 5}})}, dot())})));
    EXPECT_EQ(l.find("HunterMark")->transform().parent(), &l.find("Hud/Controls")->transform()) << "registered itself";
    EXPECT_FALSE(l.active("Hud/Controls/HunterMark/Dot")) << "hidden until switched on";

    l.running(true);
    l.seconds(2.2);
    auto* hunterMark = l.comp<TargetMarker>("HunterMark");
    ASSERT_TRUE(hunterMark->enabled());
    EXPECT_EQ(hunterMark->target.get(), l.find(path));
    EXPECT_TRUE(l.active("Hud/Controls/HunterMark/Dot"));
    EXPECT_EQ(l.comp<engine::Image>("Hud/Controls/HunterMark/Dot")->color, glm::vec4(1, 0.25f, 0.2f, 1)) << "the minimap's colour";
    EXPECT_FALSE(hunterMark->onScreen());
    // With no window the canvas is the camera's view, one unit a pixel.
    const glm::vec4 view = l.comp<engine::Camera>("MainCamera")->pixelRect();
    // view.z is the view's width, so the expected point is edgeMargin in from the right edge, give
    // or take one unit.
    EXPECT_NEAR(hunterMark->canvasPoint().x, view.z - hunterMark->edgeMargin, 1.0f)
        << "at the right-hand edge, towards the human";
    EXPECT_FALSE(l.active("Hud/Controls/NoSuchHuman/Dot")) << "a place with fewer humans leaves it hidden";
    EXPECT_FALSE(l.active("Hud/Controls/HomeMark/Dot")) << "home only while carrying";

    GameObject* toy = l.add(object("Toy"));
    toy->setTag("Ball");
    // No pick-up is played: a child of the player tagged Ball is enough to count as a carried toy.
    toy->transform().setParent(&l.find("Player")->transform(), false);
    l.frames(1);
    EXPECT_TRUE(l.active("Hud/Controls/HomeMark/Dot"));
    EXPECT_EQ(l.comp<TargetMarker>("HomeMark")->target.get(), l.find("Home"));

    l.comp<GrimanceMovement>(path)->setEnabled(false); // knocked down: no longer hunting
    l.frames(1);
    EXPECT_FALSE(l.active("Hud/Controls/HunterMark/Dot"));
    // The toy is still on the player, so the home dot goes out just because play stopped.
    l.running(false);
    l.frames(1);
    EXPECT_FALSE(l.active("Hud/Controls/HomeMark/Dot")) << "nothing shows once the level stops";
}
