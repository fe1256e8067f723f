/*
 * Exercises a route measured in metres and the component that walks an object along it. The route
 * tests ask WaypointPath directly for lengths, positions and directions at given distances. The
 * follower tests build a Path and a Walker object in the fixture's world, run frames for a stretch
 * of simulated time, then compare the transform with speed times time. Time scale and log history
 * are shared state outside that world, so the fixture resets both before each test.
 */
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/packages/PathFollower.h"
#include "engine/packages/WaypointPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Compares by the length of the difference, so the tolerance is a distance (1 mm by default) and
// not a limit per axis.
void expectNear(const glm::vec3& a, const glm::vec3& b, const std::string& what, float tol = 1e-3f) {
    EXPECT_LT(glm::length(a - b), tol) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                       << ", " << b.y << ", " << b.z << ")";
}

// Counts entries that contain the text anywhere. SetUp empties the history, so the number covers
// the current test alone.
int countLog(const std::string& text) {
    const auto& h = Log::history();
    return static_cast<int>(
        std::count_if(h.begin(), h.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

class PathFollowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The time scale outlives a test's world, and one test here sets it to 0; a leftover 0
        // would freeze the followers of whichever test runs next.
        Time::setTimeScale(1.0f);
        Log::clearHistory();
    }
    WaypointPath* makePath(std::vector<glm::vec3> points, bool looped = false) {
        auto* path = world.createObject("Path")->addComponent<WaypointPath>();
        path->points = std::move(points);
        path->looped = looped;
        return path;
    }
    PathFollower* makeFollower(WaypointPath* path, float speed) {
        auto* f = world.createObject("Walker")->addComponent<PathFollower>();
        f->path = path;
        f->speed = speed;
        return f;
    }
    void seconds(float s, float dt = 0.05f) {
        // Adding 0.05 repeatedly in floats drifts, so t may end a hair under s. The 1e-4 slack
        // stops that from running an extra frame: seconds(1.0f) gives 20 frames, not 21.
        for (float t = 0.0f; t < s - 1e-4f; t += dt) world.frame(dt);
    }
    World world;
};

// An L of two 3 m and 4 m legs, with the corner point repeated (a zero-length leg in the middle).
TEST_F(PathFollowerTest, PositionsAlongAnOpenRouteClampAtBothEnds) {
    WaypointPath* path = makePath({{0, 0, 0}, {3, 0, 0}, {3, 0, 0}, {3, 0, 4}});
    EXPECT_FLOAT_EQ(path->length(), 7.0f);
    struct Case {
        float distance;
        glm::vec3 position;
        glm::vec3 direction;
    } cases[] = {
        {-2.0f, {0, 0, 0}, {1, 0, 0}}, // before the start: the first point
        {0.0f, {0, 0, 0}, {1, 0, 0}},
        {1.5f, {1.5f, 0, 0}, {1, 0, 0}},
        {3.0f, {3, 0, 0}, {1, 0, 0}},   // the corner still belongs to the first leg
        {3.5f, {3, 0, 0.5f}, {0, 0, 1}}, // the repeated point is passed over
        {7.0f, {3, 0, 4}, {0, 0, 1}},
        {50.0f, {3, 0, 4}, {0, 0, 1}}, // past the end: the last point
    };
    // Reads as distances along 3 m + 0 m + 4 m: 3.5 uses up the first leg, skips the empty one and
    // lands 0.5 m into the last, at z = 0.5. Directions must stay unit vectors even beside the
    // zero-length leg and beyond both ends.
    for (const Case& c : cases) {
        expectNear(path->positionAt(c.distance), c.position, "position at " + std::to_string(c.distance));
        expectNear(path->directionAt(c.distance), c.direction, "direction at " + std::to_string(c.distance));
    }
}

TEST_F(PathFollowerTest, LoopedRouteWrapsBothWaysAndFollowsItsObject) {
    // A 2 m square: 8 m round, the closing leg back to the start included.
    WaypointPath* path = makePath({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, true);
    EXPECT_FLOAT_EQ(path->length(), 8.0f);
    // The three listed legs take 6 m, so 7 lies halfway along the closing leg from (0,0,2) to the
    // start. 9 wraps to 1, and -1 wraps to 7, hence the same point as here.
    expectNear(path->positionAt(7.0f), {0, 0, 1}, "on the closing leg");
    expectNear(path->positionAt(9.0f), {1, 0, 0}, "a second time round");
    expectNear(path->positionAt(-1.0f), {0, 0, 1}, "backwards past the start");

    // The points are in the path object's space: moving and turning it carries the route.
    path->transform().setPosition({10, 0, 0});
    path->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // The expected value comes from the object's own transform, so the check does not depend on
    // which way a positive turn goes. A rigid move must leave the length at 8.
    expectNear(path->worldPoint(1), path->transform().transformPoint({2, 0, 0}), "waypoint in world space");
    expectNear(path->positionAt(0.0f), {10, 0, 0}, "the route starts at the object");
    EXPECT_FLOAT_EQ(path->length(), 8.0f);
}

TEST_F(PathFollowerTest, RoutesWithoutLengthStayPut) {
    WaypointPath* empty = makePath({});
    empty->transform().setPosition({1, 2, 3});
    WaypointPath* single = makePath({{4, 0, 0}});
    EXPECT_FLOAT_EQ(empty->length(), 0.0f);
    expectNear(empty->positionAt(5.0f), {1, 2, 3}, "no points: the path object");
    expectNear(single->positionAt(5.0f), {4, 0, 0}, "one point: that point");
    expectNear(single->directionAt(5.0f), {0, 0, 0}, "no direction without a leg");
    EXPECT_EQ(single->worldPoint(7), single->worldPoint(0)) << "an index past the list is clamped";
}

TEST_F(PathFollowerTest, WalksAtItsSpeedFacingTravelThenArrives) {
    WaypointPath* path = makePath({{0, 0, 0}, {0, 0, 4}, {2, 0, 4}});
    PathFollower* f = makeFollower(path, 2.0f);
    // 20 frames at 2 m/s cover 2 m, half of the first 4 m leg.
    seconds(1.0f);
    expectNear(f->transform().position(), {0, 0, 2}, "2 m in after 1 s");
    expectNear(f->transform().forward(), {0, 0, 1}, "faces along the first leg");
    EXPECT_FALSE(f->arrived);

    // 3.1 s in total would be 6.2 m on a 6 m route. The surplus must be cut off, so the distance
    // ends at exactly 6 and stays there in the second that follows.
    seconds(2.1f);
    expectNear(f->transform().position(), {2, 0, 4}, "at the end");
    expectNear(f->transform().forward(), {1, 0, 0}, "faces along the last leg");
    EXPECT_TRUE(f->arrived);
    seconds(1.0f);
    expectNear(f->transform().position(), {2, 0, 4}, "stays at the end");
    EXPECT_FLOAT_EQ(f->distanceTravelled, 6.0f);
}

TEST_F(PathFollowerTest, DisabledItWaitsAndEnabledItGoesOnFromWhereItWas) {
    WaypointPath* path = makePath({{0, 0, 0}, {10, 0, 0}});
    PathFollower* f = makeFollower(path, 1.0f);
    f->setEnabled(false);
    f->transform().setPosition({-5, 0, 0});
    // The object is put away from the route first; a follower that still ran would pull it onto
    // the path and show up here.
    seconds(1.0f);
    expectNear(f->transform().position(), {-5, 0, 0}, "a disabled follower leaves its object alone");

    f->setEnabled(true);
    seconds(1.0f);
    expectNear(f->transform().position(), {1, 0, 0}, "enabled, it joins the route at its start");
    f->setEnabled(false);
    // This second must not count: 1 m before the pause and 1 m after it give x = 2, where a
    // follower that kept counting would reach 3.
    seconds(1.0f);
    f->setEnabled(true);
    seconds(1.0f);
    expectNear(f->transform().position(), {2, 0, 0}, "and resumes where it paused");

    // A new route starts from its beginning.
    WaypointPath* other = makePath({{0, 0, 5}, {0, 0, 9}});
    f->setPath(other);
    seconds(1.0f);
    expectNear(f->transform().position(), {0, 0, 6}, "setPath restarts");
}

TEST_F(PathFollowerTest, LoopedRouteGoesRoundAndPausedTimeStopsIt) {
    WaypointPath* path = makePath({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, true);
    PathFollower* f = makeFollower(path, 4.0f);
    seconds(2.5f); // 10 m: once round and 2 m on
    expectNear(f->transform().position(), {2, 0, 0}, "once round and on");
    EXPECT_FALSE(f->arrived);
    EXPECT_LT(f->distanceTravelled, 8.0f) << "the distance wraps with the route";

    Time::setTimeScale(0.0f);
    seconds(1.0f);
    Time::setTimeScale(1.0f);
    expectNear(f->transform().position(), {2, 0, 0}, "scaled time stands still while paused");
}

TEST_F(PathFollowerTest, WithoutAPathItLogsOnceAndSwitchesOff) {
    PathFollower* f = makeFollower(nullptr, 3.0f);
    f->transform().setPosition({1, 0, 1});
    seconds(0.5f);
    EXPECT_FALSE(f->enabled());
    expectNear(f->transform().position(), {1, 0, 1}, "stands still");
    // Enabling it again without a path must not repeat the message, so the count stays at 1 after
    // the second run.
    f->setEnabled(true);
    seconds(0.5f);
    EXPECT_EQ(countLog("has no path"), 1);

    // The route it walks can also be destroyed under it.
    WaypointPath* path = makePath({{0, 0, 0}, {5, 0, 0}});
    PathFollower* g = makeFollower(path, 1.0f);
    // The follower is under way before its path goes, which tests the check made while walking and
    // not just the one for a path that was never set.
    seconds(0.5f);
    world.destroy(&path->gameObject());
    seconds(0.5f);
    EXPECT_FALSE(g->enabled());
}

} // namespace
