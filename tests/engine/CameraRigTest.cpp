/*
 * Runs camera components through whole world frames and checks where the main camera ends up. The
 * base fixture builds a world with input, a main camera carrying the brain, and a target; tests
 * add virtual cameras, step some frames and read the brain's transform. A derived fixture adds
 * physics and an orbiting camera that avoids obstacles. Scripted input is shared static state, so
 * it is reset before and after each fixture test. The last test works on the global component
 * registry instead.
 */
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/packages/CameraBrain.h"
#include "engine/packages/FreeLookCamera.h"
#include "engine/packages/RegisterCameraRig.h"
#include "engine/packages/VirtualCamera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <string>

using namespace engine;

namespace {

// Seconds per step. Time spans in the tests are counted in these: frames(2) is 0.2 s, and five
// frames make up the default blend of 0.5 s.
constexpr float kFrame = 0.1f;

// Compares by straight-line distance, so the tolerance bounds the combined error of the three
// axes.
void expectNear(const glm::vec3& a, const glm::vec3& b, const char* what, float tol = 1e-3f) {
    EXPECT_LT(glm::length(a - b), tol) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                       << ", " << b.y << ", " << b.z << ")";
}

class CameraRig : public ::testing::Test {
protected:
    void SetUp() override {
        Input::reset();
        world.system<InputSystem>();
        GameObject* mainObject = world.createObject("Main Camera");
        mainObject->setTag("MainCamera");
        mainObject->addComponent<Camera>();
        brain = mainObject->addComponent<CameraBrain>();
        target = world.createObject("Player");
    }
    void TearDown() override { Input::reset(); }

    // With neither follow nor lookAt set, the camera keeps the pose of its own transform, so the
    // given position is where the brain should bring the main camera.
    VirtualCamera* placedCamera(const char* name, int priority, const glm::vec3& at) {
        GameObject* o = world.createObject(name);
        o->transform().setPosition(at);
        auto* cam = o->addComponent<VirtualCamera>();
        cam->priority = priority;
        return cam;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
    glm::vec3 cameraPosition() const { return brain->transform().position(); }

    World world;
    // Both pointers refer to objects that belong to the world, so they must not be deleted here.
    CameraBrain* brain = nullptr;
    GameObject* target = nullptr;
};

TEST_F(CameraRig, BrainShowsTheHighestPriorityLiveCameraAndLatestOnTies) {
    // A blend time of zero turns each switch into a cut, so one frame is enough to compare
    // positions exactly.
    brain->defaultBlend = 0.0f;
    VirtualCamera* low = placedCamera("Low", 10, {10, 0, 0});
    VirtualCamera* high = placedCamera("High", 20, {0, 0, 10});
    frames(1);
    EXPECT_EQ(brain->activeCamera(), high);
    expectNear(cameraPosition(), {0, 0, 10}, "the higher priority is shown");

    high->setEnabled(false);
    frames(1);
    EXPECT_EQ(brain->activeCamera(), low);
    expectNear(cameraPosition(), {10, 0, 0}, "a disabled camera hands over to the next");

    // Both cameras now have priority 10. Low has been live all along, so enabling High makes it
    // the more recent one.
    high->priority = 10;
    high->setEnabled(true);
    frames(1);
    EXPECT_EQ(brain->activeCamera(), high) << "equal priority: the one enabled last wins";

    // No frame runs between the two calls, so the brain cannot notice the gap by looking once per
    // frame; going live has to be recorded when the object is activated.
    low->gameObject().setActive(false);
    low->gameObject().setActive(true);
    frames(1);
    EXPECT_EQ(brain->activeCamera(), low) << "reactivating the object counts as going live again";

    low->gameObject().setActive(false);
    high->setEnabled(false);
    // Moved away from the last shown pose, so that a brain still writing the old camera's position
    // would be caught.
    brain->transform().setPosition({3, 3, 3});
    frames(1);
    EXPECT_EQ(brain->activeCamera(), nullptr);
    expectNear(cameraPosition(), {3, 3, 3}, "no live camera: the camera stays put");
}

TEST_F(CameraRig, CameraOnItsWayOutIsNoLongerShown) {
    brain->defaultBlend = 0.0f;
    VirtualCamera* low = placedCamera("Low", 10, {10, 0, 0});
    GameObject* rig = world.createObject("Rig");
    // The camera hangs on a child, so what gets destroyed below is its parent and not the object
    // that holds it.
    GameObject* holder = world.createObject("Holder", &rig->transform());
    auto* high = holder->addComponent<VirtualCamera>();
    high->priority = 20;
    frames(1);
    ASSERT_EQ(brain->activeCamera(), high);

    // Shown this frame still unless it is known to go: a parent destroyed takes the camera with it.
    world.destroy(rig);
    // Destruction takes effect at the end of the frame, so High still exists while this frame runs
    // and the brain has to pass over it already.
    world.frame(kFrame);
    EXPECT_EQ(brain->activeCamera(), low) << "the frame its parent was destroyed in";
    frames(1);
    EXPECT_EQ(brain->activeCamera(), low);

    low->gameObject().setActive(false);
    frames(1);
    EXPECT_EQ(brain->activeCamera(), nullptr) << "no live camera left";
    low->gameObject().setActive(true);
    frames(1);
    EXPECT_EQ(brain->activeCamera(), low);
}

TEST_F(CameraRig, BlendEasesToTheNewCameraOverTheBlendTime) {
    // The frame counts below rely on this value, so the test stops here if the default changes.
    ASSERT_FLOAT_EQ(brain->defaultBlend, 0.5f);
    placedCamera("Start", 10, {0, 0, 0});
    frames(1);
    expectNear(cameraPosition(), {0, 0, 0}, "the first camera is a cut");

    VirtualCamera* next = placedCamera("Next", 20, {10, 0, 0});
    next->transform().setEulerAngles({0, 90, 0});
    // Two frames cover 0.4 of the blend time. The wide bounds check that the camera is under way
    // without fixing the shape of the easing curve.
    frames(2);
    EXPECT_TRUE(brain->isBlending());
    EXPECT_GT(cameraPosition().x, 0.5f);
    EXPECT_LT(cameraPosition().x, 9.5f) << "0.2 s into a 0.5 s blend";

    // Brings the total to 0.6 s, past the end of the blend.
    frames(4);
    EXPECT_FALSE(brain->isBlending());
    expectNear(cameraPosition(), {10, 0, 0}, "blend done");
    // A quaternion and its negative describe the same rotation, hence the absolute value of the
    // dot product.
    EXPECT_GT(std::abs(glm::dot(brain->transform().rotation(), next->transform().rotation())), 0.9999f);
}

TEST_F(CameraRig, VirtualCameraFollowsAtAWorldOffsetAndAims) {
    brain->defaultBlend = 0.0f;
    VirtualCamera* cam = placedCamera("Shot", 10, {0, 0, 0});
    GameObject* focus = world.createObject("Focus");
    focus->transform().setPosition({0, 0, 20});
    cam->follow = target;
    cam->lookAt = focus;
    cam->followOffset = {0, 2, -5};
    target->transform().setPosition({4, 0, 0});
    // Turned so that the wrong frame of reference would show: an offset rotated with the target
    // would put the camera at (-1, 2, 0) and not at (4, 2, -5).
    target->transform().setEulerAngles({0, 90, 0});
    frames(1);
    expectNear(cameraPosition(), {4, 2, -5}, "the offset is in world axes, whatever way the target faces");
    const glm::vec3 toFocus = glm::normalize(glm::vec3(0, 0, 20) - glm::vec3(4, 2, -5));
    EXPECT_GT(glm::dot(brain->transform().forward(), toFocus), 0.9999f);

    // The target jumps 10 units, from x 4 to x 14. After one frame the camera must have left the
    // start without having arrived; 40 more frames are 4 s, eight times the damping value.
    cam->damping = 0.5f;
    target->transform().setPosition({14, 0, 0});
    frames(1);
    const float x = cameraPosition().x;
    EXPECT_GT(x, 4.5f);
    EXPECT_LT(x, 13.5f) << "damped: part of the way in one frame";
    frames(40);
    expectNear(cameraPosition(), {14, 2, -5}, "damped follow settles", 0.01f);
}

TEST_F(CameraRig, FreeLookOrbitsOnlyWhileItsAxesAreNamed) {
    brain->defaultBlend = 0.0f;
    auto* orbit = world.createObject("FreeLook")->addComponent<FreeLookCamera>();
    orbit->follow = target;
    orbit->radius = 5.0f;
    orbit->height = 0.0f;
    orbit->pitch = 0.0f;
    frames(1);
    expectNear(cameraPosition(), {0, 0, -5}, "yaw 0 sits behind the target");

    // A scripted axis keeps its value until changed, so setting it once turns the orbit in each of
    // the five frames.
    ASSERT_TRUE(Input::setScriptedAxis("Mouse X", 1.0f));
    frames(5);
    EXPECT_GT(orbit->yaw, 5.0f);
    EXPECT_FLOAT_EQ(orbit->xAxisValue, 1.0f);
    const glm::vec3 p = cameraPosition();
    EXPECT_NEAR(glm::length(p), 5.0f, 1e-3f) << "orbits at the radius";
    EXPECT_LT(p.x, -0.1f) << "positive yaw swings the camera's heading right, as a Y Euler angle does";
    EXPECT_NEAR(brain->transform().eulerAngles().y, orbit->yaw, 0.01f);
    // The target is at the origin and the height is 0, so the direction to it is simply the
    // negated position.
    EXPECT_GT(glm::dot(brain->transform().forward(), glm::normalize(-p)), 0.9999f) << "looks at the target";

    // What the drag area does on release: names cleared, input zeroed; the held axis no longer turns it.
    orbit->clearAxisNames();
    orbit->zeroInput();
    // The scripted Mouse X is still at 1 from here on. An unchanged yaw therefore shows that the
    // cleared name stops it from being read.
    const float yaw = orbit->yaw;
    frames(5);
    EXPECT_FLOAT_EQ(orbit->yaw, yaw);
    expectNear(cameraPosition(), p, "stopped at once");

    // A cleared name alone keeps applying the last value: zeroing is part of letting go.
    orbit->xAxisValue = 1.0f;
    frames(1);
    // One frame at value 1 adds the full axis speed; the expected sum has no factor for the frame
    // time.
    EXPECT_FLOAT_EQ(orbit->yaw, yaw + orbit->xAxisSpeed);

    orbit->zeroInput();
    orbit->setYAxisName("Mouse Y");
    // A negative value raises the pitch here, and -100 is large enough to run into the upper limit
    // within two frames.
    ASSERT_TRUE(Input::setScriptedAxis("Mouse Y", -100.0f));
    frames(2);
    EXPECT_FLOAT_EQ(orbit->pitch, orbit->maxPitch) << "pitch is held within its limits";
}

// An orbit 6 m straight behind a small character at the origin (camera on the -Z side, 1 m up),
// kept in view among a level's colliders; the character has a capsule of its own, as the game's do.
class KeepInView : public CameraRig {
protected:
    // The base SetUp must come first, since it creates the brain and target used here. The
    // target's own capsule sits where the sight line ends; the cases that expect the full 6 m fail
    // if it is taken for an obstacle.
    void SetUp() override {
        CameraRig::SetUp();
        brain->defaultBlend = 0.0f;
        world.system<PhysicsWorld>();
        auto* body = target->addComponent<CapsuleCollider>();
        body->radius = 0.3f;
        body->height = 1.0f;
        body->center = {0.0f, 0.5f, 0.0f};
        target->setTag("Player");
        orbit = world.createObject("FreeLook")->addComponent<FreeLookCamera>();
        orbit->follow = target;
        orbit->radius = 6.0f;
        orbit->height = 0.5f;
        orbit->pitch = 0.0f;
        orbit->avoidObstacles = true;
    }
    // The position is the box's centre and the size its full extent, so a box at z -3 that is 0.2
    // deep has its near face at z -2.9.
    GameObject* box(const char* name, const char* tag, glm::vec3 at, glm::vec3 size) {
        GameObject* o = world.createObject(name);
        o->setTag(tag);
        o->transform().setPosition(at);
        o->addComponent<BoxCollider>()->size = size;
        return o;
    }
    FreeLookCamera* orbit = nullptr;
};

TEST_F(KeepInView, TheCameraStaysInFrontOfSolidsOfItsTagsAndSeesThroughEverythingElse) {
    struct Case {
        const char* what;
        std::function<void()> build;
        float nearestZ; // the camera comes no further back than this (the orbit alone puts it at -6)
    };
    // For the wall and chair cases the limit is the face towards the target: the chair at z -1.5,
    // 0.5 deep, gives -1.25. A limit of -6 marks cases in which nothing should pull the camera in.
    const Case cases[] = {
        {"nothing there", [] {}, -6.0f},
        {"a wall across the sight line",
         [this] { box("Wall", "Obstacle", {0, 1.5f, -3}, {10, 3, 0.2f}); }, -2.9f},
        {"a low wall it could look over",
         [this] {
             // From 3 up and 6 back, the line to the target is still 2 up at z -4, above the
             // wall's top at 1.4. The camera is expected in front of the wall all the same.
             orbit->height = 3.0f;
             box("Wall", "Obstacle", {0, 0.7f, -4}, {10, 1.4f, 0.2f});
         },
         -3.9f},
        {"a chair between, below the wall probe",
         [this] { box("Chair", "Obstacle", {0, 0.45f, -1.5f}, {0.5f, 0.9f, 0.5f}); }, -1.25f},
        {"the floor, with the orbit below it",
         [this] {
             // The floor spans y -1 to 0, so a height of -2 puts the orbit entirely underneath it.
             orbit->height = -2.0f;
             box("Floor", "Ground", {0, -0.5f, 0}, {40, 1, 40});
         },
         -1.2f},
        {"a trigger volume", [this] {
             // It carries the same tag as the wall, so being a trigger is the one reason left for
             // ignoring it.
             box("Gate", "Obstacle", {0, 1.5f, -3}, {10, 3, 2})->getComponent<BoxCollider>()->isTrigger = true;
         },
         -6.0f},
        {"a smashable prop", [this] { box("Vase", "Props", {0, 0.5f, -3}, {1, 1, 1}); }, -6.0f},
        {"a human walking by", [this] { box("Human", "Humans", {0, 0.9f, -3}, {0.6f, 1.8f, 0.6f}); },
         -6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Switching the orbit off and on makes it start afresh, so one frame must give the final
        // position. While it keeps running, the next test asks for just -3.2 after one frame in
        // front of the same wall, short of the -2.9 required here.
        orbit->gameObject().setActive(false);
        c.build();
        orbit->gameObject().setActive(true);
        frames(1);
        const glm::vec3 p = cameraPosition();
        EXPECT_GE(p.z, c.nearestZ - 1e-3f) << "behind what stands in the way";
        if (c.nearestZ <= -6.0f) {
            EXPECT_FALSE(orbit->obstructed);
            EXPECT_NEAR(p.z, -6.0f, 1e-3f) << "left on its orbit";
        } else {
            EXPECT_TRUE(orbit->obstructed);
            // Bounds the other side: in front of the wall the camera must stay between z -2.9 and
            // -2.2, so jumping right up to the target fails.
            EXPECT_LT(p.z, c.nearestZ + 0.7f) << "as far out as the obstacle lets it";
        }
        EXPECT_GT(glm::dot(brain->transform().forward(), glm::normalize(target->transform().position() - p)),
                  0.999f)
            << "still aimed at the target";
        // The builders do not keep their boxes, so they are looked up by name. A new case with
        // another box name needs that name added here, or its box stays for the cases after it.
        for (const char* name : {"Wall", "Chair", "Floor", "Gate", "Vase", "Human"})
            if (GameObject* o = world.find(name)) world.destroy(o);
        // Undoes the height set by the low wall and floor cases. The frame that follows lets the
        // destroyed box go before the next case builds its own.
        orbit->height = 0.5f;
        frames(1);
    }
}

TEST_F(KeepInView, ItComesInQuicklyAndEasesBackOutSmoothly) {
    frames(1);
    ASSERT_NEAR(cameraPosition().z, -6.0f, 1e-3f);
    GameObject* wall = box("Wall", "Obstacle", {0, 1.5f, -3}, {10, 3, 0.2f});
    frames(1);
    // From -6 to the resting place at -2.6 is 3.4 m; reaching -3.2 means at least 2.8 m of that in
    // one step.
    EXPECT_GT(cameraPosition().z, -3.2f) << "most of the way in within one frame";
    frames(3);
    // The wall's near face is at z -2.9, which leaves a clearance of 0.3.
    EXPECT_NEAR(cameraPosition().z, -2.6f, 0.02f) << "its clearance in front of the wall";

    world.destroy(wall);
    frames(1); // it goes at the end of this frame
    float last = cameraPosition().z;
    int framesOut = 0;
    // Follows the way out for 4 s. Each step must go outwards, give or take 1e-4, and stay under 1
    // m, so both a snap back and a wobble fail.
    for (int i = 0; i < 40; ++i) {
        frames(1);
        const float z = cameraPosition().z;
        EXPECT_LE(z, last + 1e-4f) << "frame " << i << ": out without coming back in";
        EXPECT_LT(last - z, 1.0f) << "frame " << i << ": no jump";
        // Counts the frames still closer than 5 m, which is how the slower way out is measured.
        if (z > -5.0f) ++framesOut;
        last = z;
    }
    EXPECT_GE(framesOut, 3) << "slower out than in";
    EXPECT_NEAR(last, -6.0f, 0.01f) << "back on its orbit";
    EXPECT_FALSE(orbit->obstructed);
}

// The blend time keeps its default of 0.5 s here, so arriving at (9, 0, 0) one frame after
// re-enabling can only be a cut.
TEST_F(CameraRig, DisabledBrainLeavesTheCameraWhereItIsPut) {
    VirtualCamera* cam = placedCamera("Shot", 10, {5, 0, 0});
    frames(1);
    brain->setEnabled(false);
    // The shown camera and the main camera are both moved, so a brain that still copied the pose
    // would drag the main camera to x 9.
    cam->transform().setPosition({9, 0, 0});
    brain->transform().setPosition({-3, 1, 0});
    frames(3);
    expectNear(cameraPosition(), {-3, 1, 0}, "disabled: untouched");

    brain->setEnabled(true);
    frames(1);
    expectNear(cameraPosition(), {9, 0, 0}, "enabled again: a cut to the live camera, not a blend");
}

TEST(CameraRigRegistry, TypesAndMethodsAreRegistered) {
    // Called twice on purpose: the registry is shared by the whole process, and registering again
    // must do no harm.
    registerCameraRigComponents();
    registerCameraRigComponents();
    auto& r = ComponentRegistry::instance();
    const ComponentType* freeLook = r.find("FreeLookCamera");
    ASSERT_NE(freeLook, nullptr);
    ASSERT_NE(r.find("CameraBrain"), nullptr);
    EXPECT_NE(r.findMethod(*freeLook, "SetPriority"), nullptr) << "inherited from VirtualCamera";

    World world;
    auto* orbit = world.createObject("FreeLook")->addComponent<FreeLookCamera>();
    // Methods found by name take their argument as text. The empty string clears the axis name,
    // and "30" arrives as the integer 30.
    r.findMethod(*freeLook, "SetXAxisName")->call(*orbit, "");
    r.findMethod(*freeLook, "SetPriority")->call(*orbit, "30");
    EXPECT_EQ(orbit->xAxisName, "");
    EXPECT_EQ(orbit->priority, 30);
}

} // namespace
