// The camera controls: the HUD's drag area steers the orbit camera only while it is dragged, and the
// pivot that follows the character.

#include "LevelUiTestWorld.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/packages/FreeLookCamera.h"
#include "engine/packages/TouchDragArea.h"
#include "engine/packages/TouchJoystick.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSCripts/LateBound.h"
#include "game/Player/CamAssistant.h"
#include "game/Player/FreeLookCamControl.h"
#include "game/Player/PlayerController.h"

#include <glm/geometric.hpp>

using engine::GameObject;
using engine::Input;

namespace {

// A 1280×720 window over a 1920×1080 canvas: the stick bottom left, the look area over the right half.
class CameraControls : public ::testing::Test {
  protected:
    void SetUp() override {
        Input::reset();
        ui.setScreenSize(1280, 720);
        GameObject* canvas = w.world().createObject("HUD");
        canvas->addComponent<engine::Canvas>();
        canvas->addComponent<engine::CanvasScaler>();
        panel("Joystick", canvas, {300, 300}, {300, 300})->addComponent<engine::TouchJoystick>();
        GameObject* area = panel("FreeLookCamArea", canvas, {1440, 540}, {960, 1080});
        control = area->addComponent<FreeLookCamControl>();
        area->addComponent<engine::TouchDragArea>();

        GameObject* cam = w.world().createObject("PlayerFollowCam");
        orbit = cam->addComponent<engine::FreeLookCamera>();
        orbit->follow = w.world().createObject("Player");
        ASSERT_TRUE(LateBound::write(control, "camFreeLook", "PlayerFollowCam"));
        w.frames(2);
    }
    void TearDown() override { Input::reset(); }

    GameObject* panel(const char* name, GameObject* parent, glm::vec2 at, glm::vec2 size) {
        GameObject* o = w.world().createObject(name, &parent->transform());
        auto* r = o->addComponent<engine::RectTransform>();
        r->anchorMin = r->anchorMax = glm::vec2(0.0f);
        r->anchoredPosition = at;
        r->sizeDelta = size;
        o->addComponent<engine::Image>();
        return o;
    }
    static glm::vec2 px(float x, float y) { return {x * 2.0f / 3.0f, 720.0f - y * 2.0f / 3.0f}; }
    bool steered() const { return !orbit->xAxisName.empty() || !orbit->yAxisName.empty(); }

    levelui::TestWorld w;
    engine::UiSystem& ui = w.world().system<engine::UiSystem>();
    FreeLookCamControl* control = nullptr;
    engine::FreeLookCamera* orbit = nullptr;
};

// Nothing steers the camera until the area is dragged; a drag there turns it, and lifting the finger
// stops it at once: no axis is read and the input is zeroed, not left at its last value.
TEST_F(CameraControls, OnlyADragOnTheAreaTurnsTheCameraAndReleaseZeroesItsInput) {
    EXPECT_FALSE(steered());
    const float yaw0 = orbit->yaw;

    // A drag that starts on the joystick never reaches the area.
    ui.pointerDown(0, px(300, 300));
    for (int i = 1; i <= 5; ++i) {
        ui.pointerMove(0, px(300 + 40.0f * i, 300));
        w.frames(1);
    }
    ui.pointerUp(0, px(500, 300));
    EXPECT_FALSE(steered());
    EXPECT_FLOAT_EQ(orbit->yaw, yaw0);

    ui.pointerDown(1, px(1400, 500));
    EXPECT_TRUE(control->isDragging());
    EXPECT_EQ(orbit->xAxisName, "Mouse X");
    EXPECT_EQ(orbit->yAxisName, "Mouse Y");
    ui.pointerMove(1, px(1460, 500));
    w.frames(1);
    EXPECT_GT(orbit->xAxisValue, 0.0f);
    EXPECT_NE(orbit->yaw, yaw0) << "the drag turned the camera";

    // A second finger on the area and off again leaves the first one steering.
    ui.pointerDown(2, px(1700, 300));
    ui.pointerUp(2, px(1700, 300));
    EXPECT_TRUE(steered());
    EXPECT_TRUE(control->isDragging());

    ui.pointerMove(1, px(1520, 500)); // still moving when lifted
    ui.pointerUp(1, px(1520, 500));
    EXPECT_FALSE(steered());
    EXPECT_EQ(orbit->xAxisValue, 0.0f);
    EXPECT_EQ(orbit->yAxisValue, 0.0f);
    const float stopped = orbit->yaw;
    w.frames(5);
    EXPECT_FLOAT_EQ(orbit->yaw, stopped);
}

// The gamepad's right stick (the look axes while nobody drags) steers it too, and lets go on release.
TEST_F(CameraControls, RightStickSteersWhileTheAreaIsIdle) {
    Input::setScriptedAxis("Mouse X", 0.5f);
    w.frames(3);
    EXPECT_TRUE(steered());
    const float turned = orbit->yaw;
    EXPECT_NE(turned, 0.0f);
    Input::setScriptedAxis("Mouse X", 0.0f);
    w.frames(2);
    EXPECT_FALSE(steered());
    EXPECT_EQ(orbit->xAxisValue, 0.0f);

    control->gamepadLook = false;
    Input::setScriptedAxis("Mouse X", 0.5f);
    w.frames(3);
    EXPECT_FALSE(steered());
    EXPECT_FLOAT_EQ(orbit->yaw, turned);
}

// The pivot takes the character's heading without its tilt, follows it and turns with "Mouse X".
TEST(CamAssistantPivot, KeepsTheHeadingDropsTheTiltAndTurnsWithTheLookAxis) {
    Input::reset();
    levelui::TestWorld w;
    GameObject* player = w.world().createObject("Player");
    player->transform().setPosition({3, 1, -2});
    player->transform().setEulerAngles({30, 60, 0});
    GameObject* pivotObject = w.world().createObject("Pivot");
    auto* pivot = pivotObject->addComponent<CamAssistant>();
    pivot->Player = player;
    w.frames(1);
    EXPECT_NEAR(PlayerController::HeadingOf(pivotObject->transform()), 60.0f, 0.01f);
    EXPECT_GT(glm::dot(pivotObject->transform().up(), glm::vec3(0, 1, 0)), 0.9999f);

    player->transform().setPosition({5, 1, 0});
    Input::setScriptedAxis("Mouse X", 1.0f);
    w.frames(1);
    const float before = PlayerController::HeadingOf(pivotObject->transform());
    w.seconds(0.5);
    EXPECT_NEAR(PlayerController::HeadingOf(pivotObject->transform()) - before, 40.0f, 1.0f);
    EXPECT_LT(glm::length(pivotObject->transform().position() - glm::vec3(5, 1, 0)), 1e-4f);
    Input::reset();
}

} // namespace
