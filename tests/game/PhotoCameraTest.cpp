/*
 * Checks the photo mode camera by arithmetic alone, with no window or scene. A test resets a
 * FreeCamera with a position, a rotation and the bounds it has to stay in, feeds it moves, turns
 * or lifts, and compares the result with values worked out by hand. The pinch is checked as a
 * plain function of two touches, apart from the lift.
 */
#include "game/Photo/FreeCamera.h"
#include "game/Photo/PhotoMode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace {

constexpr float kEps = 1e-3f;

// The two heights are offsets from centre.y, not world heights: a centre at y = 2 allows y from
// 2.5 to 8.
FreeCamera::Bounds around(glm::vec3 centre) {
    FreeCamera::Bounds b;
    b.centre = centre;
    b.radius = 10.0f;
    b.lowest = 0.5f;
    b.highest = 6.0f;
    return b;
}

glm::vec3 forwardOf(const FreeCamera& c) { return c.rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }

TEST(PhotoFreeCamera, StartsLookingTheWayTheCameraLookedAndMovesAlongTheFloor) {
    FreeCamera c;
    // Looking to the right (+X) and 30 degrees down.
    const glm::quat start = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                            glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    c.reset({0.0f, 3.0f, 0.0f}, start, around({0.0f, 0.0f, 0.0f}));
    EXPECT_NEAR(c.yaw(), 90.0f, kEps);
    EXPECT_NEAR(c.pitch(), 30.0f, kEps);
    EXPECT_NEAR(glm::distance(forwardOf(c), start * glm::vec3(0, 0, 1)), 0.0f, kEps);

    c.move({0.0f, 0.0f, 1.0f}, 1.0f); // forward does not dive with the view
    EXPECT_NEAR(glm::distance(c.position(), glm::vec3(5.0f, 3.0f, 0.0f)), 0.0f, kEps);
    // Lift and sideways movement do not slow each other: z still gains the full 5 units of one
    // second. The y of 6 is also the ceiling set by the bounds.
    c.move({-1.0f, 1.0f, 0.0f}, 1.0f); // left of +X is +Z; up at the lift speed
    EXPECT_NEAR(glm::distance(c.position(), glm::vec3(5.0f, 6.0f, 5.0f)), 0.0f, kEps);
    // 0.2 s at 5 units per second is 1 unit; the input's length of 1.41 left unscaled would give
    // 1.41.
    c.move({1.0f, 0.0f, 1.0f}, 0.2f); // a diagonal is no faster than straight on
    EXPECT_NEAR(glm::distance(c.position(), glm::vec3(5.0f, 6.0f, 5.0f)), 1.0f, kEps);
}

TEST(PhotoFreeCamera, StaysWithinTheCylinderRoundThePlayer) {
    FreeCamera c;
    const glm::vec3 player(100.0f, 2.0f, -50.0f);
    // glm::quat takes w first, so this is the identity rotation. The offset (0, 40, 30) exceeds
    // both limits and is cut to height 6 and radius 10.
    c.reset(player + glm::vec3(0.0f, 40.0f, 30.0f), glm::quat(1, 0, 0, 0), around(player));
    EXPECT_NEAR(glm::distance(c.position(), player + glm::vec3(0.0f, 6.0f, 10.0f)), 0.0f, kEps)
        << "a start outside is brought in";
    for (int i = 0; i < 100; ++i) c.move({0.3f, -1.0f, 1.0f}, 0.5f);
    const glm::vec3 p = c.position();
    EXPECT_LE(glm::length(glm::vec2(p.x - player.x, p.z - player.z)), 10.0f + kEps);
    EXPECT_NEAR(p.y, player.y + 0.5f, kEps) << "never under the floor";
    c.move({1.0f, 1.0f, 1.0f}, 1e30f);
    EXPECT_TRUE(std::isfinite(c.position().x));
    EXPECT_NEAR(c.position().y, player.y + 6.0f, kEps);
}

TEST(PhotoFreeCamera, TurningWrapsTheYawAndStopsShortOfStraightUpOrDown) {
    FreeCamera c;
    c.reset({}, glm::quat(1, 0, 0, 0), around({0.0f, -1.0f, 0.0f}));
    // 370 wraps to 10, whereas pitch is clamped and not wrapped: 200 stops at kMaxPitch.
    c.turn(370.0f, 200.0f);
    EXPECT_NEAR(c.yaw(), 10.0f, kEps);
    EXPECT_NEAR(c.pitch(), FreeCamera::kMaxPitch, kEps);
    c.turn(0.0f, -500.0f);
    EXPECT_NEAR(c.pitch(), -FreeCamera::kMaxPitch, kEps);
    c.turn(std::nanf(""), 1.0f); // bad input changes nothing
    EXPECT_NEAR(c.yaw(), 10.0f, kEps);
    EXPECT_GT(forwardOf(c).y, 0.99f * std::sin(glm::radians(FreeCamera::kMaxPitch))) << "negative pitch looks up";
}

TEST(PhotoFreeCamera, PinchingLiftsByTheSpreadOfTwoHeldFingers) {
    using engine::Touch;
    using engine::TouchPhase;
    auto finger = [](glm::vec2 at, glm::vec2 moved, TouchPhase phase) {
        Touch t;
        t.position = at;
        t.deltaPosition = moved;
        t.phase = phase;
        return t;
    };
    // Spread is the change in finger distance over the frame, with position minus deltaPosition as
    // the earlier place. In the first case the fingers were 80 apart and are now 100, so 20; in
    // the third both slide alike, so 0. A finger that has just begun or ended makes the result 0.
    const struct {
        Touch a, b;
        float spread;
    } cases[] = {
        {finger({100, 0}, {10, 0}, TouchPhase::Moved), finger({0, 0}, {-10, 0}, TouchPhase::Moved), 20.0f},
        {finger({100, 0}, {-10, 0}, TouchPhase::Moved), finger({0, 0}, {0, 0}, TouchPhase::Stationary), -10.0f},
        {finger({100, 0}, {0, 50}, TouchPhase::Moved), finger({0, 0}, {0, 50}, TouchPhase::Moved), 0.0f},
        {finger({100, 0}, {30, 0}, TouchPhase::Began), finger({0, 0}, {0, 0}, TouchPhase::Moved), 0.0f},
        {finger({100, 0}, {30, 0}, TouchPhase::Moved), finger({0, 0}, {0, 0}, TouchPhase::Ended), 0.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(PhotoMode::PinchSpread(c.a, c.b), c.spread, kEps);

    FreeCamera cam;
    cam.reset({0.0f, 2.0f, 0.0f}, glm::quat(1, 0, 0, 0), around({}));
    cam.lift(1.5f);
    EXPECT_NEAR(cam.position().y, 3.5f, kEps);
    cam.lift(-100.0f);
    EXPECT_NEAR(cam.position().y, 0.5f, kEps);
}

} // namespace
