// The autopilot on its own: the stick it writes for a wanted direction, the goals it picks, and whole
// runs on a small walled field with a baked navigation mesh, where a rigid body tagged "Player" is
// driven by a mover that reads the named axes the way the controllers do.

#include "app/Bot.h"
#include "app/BotPlanner.h"
#include "app/GameLoop.h"
#include "app/ScenarioRunner.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/packages/AdNetwork.h"
#include "engine/packages/AdNetworkFullScreenAd.h"
#include "engine/packages/AdNetworkSettings.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/EngineComponents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/GameRegistry.h"
#include "game/GameSCripts/AppController.h"
#include "game/Player/PlayerRunStats.h"
#include "game/Player/SpeedBall.h"
#include "game/Player/coin.h"
#include "game/Enemies/WanderState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app::Bot;
using app::BotCommand;
using app::BotPlanner;
using app::BotThing;
using app::BotView;
using Goal = BotCommand::Goal;

// One step of simulated time, a sixtieth of a second. Loops written as 60 * n steps therefore
// stand for n seconds of game time, however long the test really takes.
constexpr float kFrame = 1.0f / 60.0f;

// Drops the height and leaves the length alone. A forward axis pitched down by 70 degrees comes
// out only cos 70 = 0.34 long, and the stick tests depend on that shortening being kept.
glm::vec3 flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}

// The right-hand factor acts first, so the pitch is taken about the unturned x axis and the yaw
// then swings the result about the vertical. A pitch of 30 turns +z into (0, -0.5, 0.87), which
// looks down; a yaw of 90 turns +z into +x.
glm::quat yawPitch(float yawDegrees, float pitchDegrees) {
    return glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(pitchDegrees), glm::vec3(1, 0, 0));
}

// ---------------------------------------------------------------------------------------------
// The stick for a direction

TEST(BotAxes, StickRunsTheCharacterTheWantedWayWhateverTheCamera) {
    struct Case {
        const char* camera;
        float yaw, pitch; // degrees; positive pitch looks down
    };
    const std::vector<Case> cameras = {
        {"behind, level", 0, 0},       {"turned right", 90, 0},
        {"from the far side", 180, 0}, {"odd angle, looking down", 217, 35},
        {"steeply down", 45, 70},
    };
    // Three of these are one unit long and the third is half a unit, so a stick that gave only the
    // heading at full deflection would fail the length check below.
    const std::vector<glm::vec3> wanted = {
        {1, 0, 0}, {0, 0, -1}, glm::normalize(glm::vec3(1, 0, 1)) * 0.5f, {-0.6f, 0, 0.8f}};
    for (const Case& c : cameras)
        for (const glm::vec3& d : wanted) {
            SCOPED_TRACE(std::string(c.camera) + ", direction (" + std::to_string(d.x) + ", " +
                         std::to_string(d.z) + ")");
            const glm::quat q = yawPitch(c.yaw, c.pitch);
            // Flattened but not normalised, as the controllers take them.
            const glm::vec3 f = flat(q * glm::vec3(0, 0, 1)), r = flat(q * glm::vec3(1, 0, 0));
            // With the camera pitched by 70 degrees f is 0.34 long while r keeps its length of 1.
            // Feeding plain dot products with those axes to the stick would bend the heading
            // towards r, so the answer has to make up for the short forward axis.
            const glm::vec2 stick = Bot::axesFor(d, f, r);
            EXPECT_LE(std::abs(stick.x), 1.0f + 1e-5f);
            EXPECT_LE(std::abs(stick.y), 1.0f + 1e-5f);
            EXPECT_NEAR(glm::length(stick), glm::length(d), 1e-4f)
                << "the stick's deflection is the wanted speed";
            // Only the heading of this sum is compared. Its length shrinks with the camera's
            // pitch, because f does, so the wanted speed is checked on the stick's own length
            // instead.
            const glm::vec3 runs = stick.y * f + stick.x * r; // what the controller makes of it
            EXPECT_GT(glm::dot(glm::normalize(runs), glm::normalize(d)), 0.9999f);
        }
    // The comparison is exact on purpose: normalising a zero vector gives NaN, and NaN equals
    // nothing, so that slip would be caught here.
    EXPECT_EQ(Bot::axesFor(glm::vec3(0.0f), {0, 0, 1}, {1, 0, 0}), glm::vec2(0.0f))
        << "no direction, no stick";
}

// ---------------------------------------------------------------------------------------------
// Goals

BotView viewAt(glm::vec3 player) {
    // Fields not set here keep BotView's own defaults, so a test states only what differs from a
    // lone player.
    BotView v;
    v.hasPlayer = true;
    v.playerId = 1;
    v.playerPosition = player;
    return v;
}

TEST(BotPlannerGoals, PicksWhatTheSideAndTheLevelAskFor) {
    // The target counts only when a goal is expected; for Goal::None the loop checks for a zero
    // direction and skips the rest.
    struct Case {
        const char* what;
        std::function<void(BotView&)> setUp;
        Goal goal;
        glm::vec3 target;
    };
    const glm::vec3 home(0, 0, -10);
    // Seen from the player at the origin: nearToy is 6 m away, farToy 12 m, nearProp 2 m, goatNear
    // about 4.2 m and goatFar 9 m. Where a case expects something other than the nearest thing, a
    // rule other than distance must have decided it.
    const BotThing nearToy{{6, 0, 0}, 10}, farToy{{0, 0, 12}, 11}, nearProp{{-2, 0, 0}, 20},
        goatNear{{3, 0, 3}, 30}, goatFar{{-9, 0, 0}, 31};
    const std::vector<Case> cases = {
        {"empty-handed: the nearest toy",
         [&](BotView& v) {
             v.toys = {farToy, nearToy};
         },
         Goal::Toy, nearToy.position},
        {"carrying: home, though a toy is nearer",
         [&](BotView& v) {
             // The toy is 6 m away and home is 10 m, so distance alone would choose wrongly;
             // having full hands has to outrank it.
             v.toys = {nearToy};
             v.carrying = true;
             v.home = home;
         },
         Goal::Home, home},
        {"a nearer prop while props are still wanted",
         [&](BotView& v) {
             // One of three props is down, so props still count, and 2 m beats the toy's 6 m.
             v.toys = {nearToy};
             v.props = {nearProp};
             v.destroyed = 1;
             v.destroyTarget = 3;
         },
         Goal::Prop, nearProp.position},
        {"the destroy target met: props are left standing",
         [&](BotView& v) {
             // Three of three are down. The prop is 2 m away and the toy 12 m, so choosing the toy
             // shows that props have dropped out altogether rather than merely lost weight.
             v.toys = {farToy};
             v.props = {nearProp};
             v.destroyed = 3;
             v.destroyTarget = 3;
         },
         Goal::Toy, farToy.position},
        {"all done: nothing to do",
         [&](BotView& v) {
             // Four against a target of three: going past the target counts as met, just as
             // reaching it does.
             v.props = {nearProp};
             v.destroyed = 4;
             v.destroyTarget = 3;
         },
         Goal::None, glm::vec3(0.0f)},
        {"a toy beside a human is passed over for a free one",
         [&](BotView& v) {
             // The human stands 3.1 m from nearToy and about 15 m from farToy. It is 9.1 m from
             // the player, so the toy has to be judged by the human's distance to the toy, not to
             // the player.
             v.toys = {nearToy, farToy};
             v.threats = {BotThing{{9.1f, 0, 0}, 40}}; // too far from the player to steer it
         },
         Goal::Toy, farToy.position},
        {"human side: the nearest goat, toys ignored",
         [&](BotView& v) {
             v.side = 1;
             v.toys = {nearToy};
             v.goats = {goatFar, goatNear};
         },
         Goal::Goat, goatNear.position},
        {"level not running: hands off",
         [&](BotView& v) {
             v.toys = {nearToy};
             v.running = false;
         },
         Goal::None, glm::vec3(0.0f)},
        {"no player",
         [&](BotView& v) {
             v.toys = {nearToy};
             v.hasPlayer = false;
         },
         Goal::None, glm::vec3(0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BotView view = viewAt(glm::vec3(0.0f));
        c.setUp(view);
        // A fresh planner for each case, because a planner holds on to its goal between steps and
        // would carry one case's choice into the next.
        BotPlanner planner;
        const BotCommand command = planner.step(view, nullptr, kFrame);
        EXPECT_EQ(command.goal, c.goal);
        // Having no goal must also mean an exactly zero direction, or the character would drift
        // with nothing to do.
        if (c.goal == Goal::None) {
            EXPECT_EQ(command.direction, glm::vec3(0.0f));
            continue;
        }
        // An exact match is fair here because the planner is expected to hand back the position it
        // was given, not one it has computed.
        EXPECT_EQ(command.target, c.target);
        // No mesh: straight at it (the character faces +z, so the stick eases while it turns).
        EXPECT_GT(glm::dot(glm::normalize(command.direction), glm::normalize(flat(c.target))), 0.999f);
    }
}

// Checks the planner's reluctance to change its mind. With a at x = 5 and b at x = -5.5, a wins
// from the origin by half a metre. From x = -1 the distances are 6 and 4.5, and b's lead of 1.5 m
// is not enough. From x = -3 they are 8 and 2.5, and the lead of 5.5 m is.
TEST(BotPlannerGoals, StaysWithItsGoalUntilAnotherIsClearlyNearer) {
    BotPlanner planner;
    BotView view = viewAt(glm::vec3(0.0f));
    const BotThing a{{5, 0, 0}, 1}, b{{-5.5f, 0, 0}, 2};
    view.toys = {a, b};
    EXPECT_EQ(planner.step(view, nullptr, kFrame).target, a.position);
    // Running toward a, b becomes a little nearer: no switch. Much nearer: switch.
    view.playerPosition = {-1.0f, 0, 0};
    // A whole second of steps, so a switch that comes only at some later re-think would show up as
    // well as an immediate one.
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(planner.step(view, nullptr, kFrame).target, a.position);
    view.playerPosition = {-3.0f, 0, 0};
    // The switch is not required on the first frame; the planner has a second to reconsider before
    // the target is read.
    for (int i = 0; i < 60; ++i)
        planner.step(view, nullptr, kFrame);
    EXPECT_EQ(planner.step(view, nullptr, kFrame).target, b.position);
}

TEST(BotPlannerGoals, AGoalItCannotGetOrThatDoesNotGoIsLeftForAWhile) {
    BotPlanner planner;
    BotView view = viewAt(glm::vec3(0.0f));
    // Already facing the toy, so turning towards it cannot be what holds the character up.
    view.playerForward = {1, 0, 0};
    const BotThing walledIn{{6, 0, 0}, 1}, other{{0, 0, 20}, 2};
    view.toys = {walledIn, other};
    float secondsOnFirst = 0.0f;
    // The character never moves: every watch ends stuck.
    for (int i = 0; i < 60 * 8 && planner.step(view, nullptr, kFrame).target == walledIn.position; ++i)
        secondsOnFirst += kFrame;
    EXPECT_EQ(planner.stuckCount(), 3);
    EXPECT_GT(secondsOnFirst, 3.0f) << "a few tries first";
    // Giving up changes the target, not the kind of goal: the second toy is 20 m away and is still
    // worth fetching.
    EXPECT_EQ(planner.goal(), Goal::Toy);
    EXPECT_EQ(planner.step(view, nullptr, kFrame).target, other.position);

    // Standing on a toy that nothing picks up: it stands still, then leaves it for the other one.
    BotPlanner onIt;
    view.playerPosition = walledIn.position + glm::vec3(0.1f, 0, 0);
    const BotCommand there = onIt.step(view, nullptr, kFrame);
    EXPECT_EQ(there.target, walledIn.position);
    EXPECT_EQ(there.direction, glm::vec3(0.0f));
    // Counts the wait in whole frames. The ten-second limit ends the loop if the toy is not
    // abandoned, and the count then misses 2.5 by far. The tolerance of 0.1 s is six frames, which
    // covers the first step taken above.
    float seconds = 0.0f;
    while (seconds < 10.0f && onIt.step(view, nullptr, kFrame).target == walledIn.position)
        seconds += kFrame;
    EXPECT_NEAR(seconds, 2.5f, 0.1f);
    EXPECT_EQ(onIt.stuckCount(), 0) << "standing still on purpose is not being stuck";
}

// ---------------------------------------------------------------------------------------------
// Detours for pickups

TEST(BotPlannerDetour, TakesAPickupJustOffTheWayAheadWhenItIsSafeAndTimeAllows) {
    using Kind = app::BotPickup::Kind;
    // Default settings, so the distances in the table are held against the thresholds the planner
    // ships with.
    const BotPlanner::Settings settings;
    const std::vector<glm::vec3> straight = {{0, 0, 0}, {0, 0, 20}}; // north to the goal
    // Ten metres north, then ten metres east. A pickup at (3, 11.5) lies 3 m from the first leg
    // and 1.5 m from the second, which tells measuring the whole route from measuring its first
    // leg.
    const std::vector<glm::vec3> bend = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    const std::vector<glm::vec3> short8 = {{0, 0, 0}, {0, 0, 8}};
    const app::BotPickup beside{{2, 0, 6}, 1, Kind::Coin};
    // An empty setUp leaves the view of a lone player as it is, and a null route stands for
    // `straight`. The pickups' own ids start at 1, which keeps 0 free to mean that nothing was
    // taken.
    struct Case {
        const char* what;
        std::vector<app::BotPickup> pickups;
        std::function<void(BotView&)> setUp;
        int taken; // the pickup's id, 0 for none
        const std::vector<glm::vec3>* route = nullptr;
    };
    // Most of these differ from the first case in one respect. A coin 2 m off the way is taken but
    // one 4 m off is not, while a health pickup 2 m off is refused and one 0.6 m off accepted. The
    // collectible at (-4, -5) is 6.4 m away and goes by distance alone, so being behind does not
    // matter. The human after the character stands 8.5 m from it, and the one far off 20 m.
    const std::vector<Case> cases = {
        {"a coin two metres off the way", {beside}, nullptr, 1},
        {"a coin too far off it", {{{4, 0, 6}, 2, Kind::Coin}}, nullptr, 0},
        {"a coin behind the character", {{{0.5f, 0, -3}, 3, Kind::Coin}}, nullptr, 0},
        {"a coin well past the goal", {{{0, 0, 22}, 4, Kind::Coin}}, nullptr, 0},
        {"a coin just past a near goal", {{{0.5f, 0, 9}, 13, Kind::Coin}}, nullptr, 13, &short8},
        {"a coin far ahead: later", {{{1, 0, 16}, 5, Kind::Coin}}, nullptr, 0},
        {"a coin up on a shelf", {{{1, 0 + 3.0f, 6}, 6, Kind::Coin}}, nullptr, 0},
        {"the nearer of two to the way", {beside, {{-0.5f, 0, 9}, 7, Kind::SpeedBall}}, nullptr, 7},
        {"a speed ball by the way's second leg", {{{3, 0, 11.5f}, 8, Kind::SpeedBall}}, nullptr, 8, &bend},
        {"a health pickup only when right on the way",
         {{{2, 0, 5}, 9, Kind::Health}, {{0.6f, 0, 8}, 10, Kind::Health}}, nullptr, 10},
        {"a hand-held item a short run away, even behind", {{{-4, 0, -5}, 11, Kind::Collectible}}, nullptr, 11},
        {"a hand-held item too far away", {{{13, 0, 0}, 12, Kind::Collectible}}, nullptr, 0},
        {"a human by the coin, though not near the character", {beside},
         [](BotView& v) { v.threats = {BotThing{{12, 0, 14}, 40}}; }, 0},
        {"a human after the character", {beside}, [](BotView& v) { v.threats = {BotThing{{-6, 0, -6}, 40}}; },
         0},
        {"a human far off", {beside}, [](BotView& v) { v.threats = {BotThing{{-20, 0, 0}, 40}}; }, 1},
        {"the clock short", {beside}, [](BotView& v) { v.timeLeft = 20.0f; }, 0},
        {"the clock with time to spare", {beside}, [](BotView& v) { v.timeLeft = 60.0f; }, 1},
        {"the human side", {beside}, [](BotView& v) { v.side = 1; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BotView view = viewAt(glm::vec3(0.0f));
        if (c.setUp) c.setUp(view);
        // The pickups go in as their own argument and the view's list stays empty, so this
        // exercises the choice by itself, without the planner's memory or its steering.
        const auto pickup = BotPlanner::detourFor(view, c.pickups, c.route ? *c.route : straight, settings);
        EXPECT_EQ(pickup ? pickup->id : 0, c.taken);
    }
}

TEST(BotPlannerDetour, GoesForThePickupThenBackToItsGoalAndGivesUpOneThatStays) {
    BotPlanner planner;
    BotView view = viewAt(glm::vec3(0.0f));
    view.toys = {BotThing{{0, 0, 20}, 1}};
    view.pickups = {{{2, 0, 6}, 2, app::BotPickup::Kind::Coin}};
    // The coin lies 2 m beside the straight way to a toy 20 m off, so the detour begins on the
    // first step. The command names the pickup while the planner's own goal stays the toy, which
    // is how it knows where to return.
    BotCommand command = planner.step(view, nullptr, kFrame);
    EXPECT_EQ(command.goal, Goal::Pickup);
    EXPECT_EQ(command.target, view.pickups[0].position);
    EXPECT_EQ(planner.goal(), Goal::Toy) << "the goal stays the toy";

    // The planner learns that a pickup was taken only by its absence from the view, and the very
    // next step must already head for the toy again.
    view.pickups.clear(); // taken: it is gone
    command = planner.step(view, nullptr, kFrame);
    EXPECT_EQ(command.goal, Goal::Toy);
    EXPECT_EQ(command.target, glm::vec3(0, 0, 20));

    // A human comes near while it is on the way to a pickup: back to the goal at once.
    view.pickups = {{{2, 0, 6}, 3, app::BotPickup::Kind::Coin}};
    // Half a second for the planner to take up the new pickup. It has a different id from the one
    // that went, so it counts as a new thing even though it lies on the same spot.
    for (int i = 0; i < 30; ++i) planner.step(view, nullptr, kFrame);
    // Fatal if it fails: the check that a human breaks off a detour would pass trivially if no
    // detour were under way.
    ASSERT_TRUE(planner.onDetour());
    // Eight metres from the character. The detour must end on the next step, not at some later
    // re-think.
    view.threats = {BotThing{{-8, 0, 0}, 40}};
    EXPECT_NE(planner.step(view, nullptr, kFrame).goal, Goal::Pickup);
    view.threats.clear();

    // Standing on a pickup that does not go: it is left alone from then on.
    view.playerPosition = glm::vec3(2, 0, 5.9f);
    // The position is 0.1 m from the pickup and does not change, so for four seconds the planner
    // sees a pickup that it has reached and that will not go.
    for (int i = 0; i < 60 * 4; ++i) planner.step(view, nullptr, kFrame);
    EXPECT_FALSE(planner.onDetour());
    // Twenty further seconds with the pickup still listed, to show that it stays set aside. The
    // fatal check stops at the first relapse instead of reporting up to 1200 of them.
    for (int i = 0; i < 60 * 20; ++i)
        ASSERT_NE(planner.step(view, nullptr, kFrame).goal, Goal::Pickup) << "after " << i << " frames";
}

// ---------------------------------------------------------------------------------------------
// A field to play on

// Reads "Horizontal"/"Vertical" as the character controllers do: the wanted way is
// v·(camera forward) + h·(camera right) on the ground; the body turns toward it by step × 5 and runs
// along its own forward axis at speed × |(h, v)|. It also stands in for the pickups: a toy within
// reach is carried (made a child), delivered at the home point (made its child), a prop touched is
// smashed (collider off at once, gone 0.6 s later, the character held 1.2 s), a goat touched is caught.
class TestMover : public engine::Behaviour {
  public:
    // Metres per second at full deflection. The chasing human below runs at 5, so a character that
    // keeps moving can get away from it.
    float speed = 8.0f;
    int jumps = 0;
    int delivered = 0;
    int smashed = 0;
    int caught = 0;
    // May stay null: toys can then still be picked up, but the first one is carried for good and
    // `delivered` stays at zero.
    engine::GameObject* home = nullptr;
    float radius = 0.4f; ///< the character's; the pickup and smash volumes reach a little past it

    // The body is looked up once and later used without a check, so a Rigidbody has to sit on the
    // same object; build() adds one.
    void start() override { body_ = gameObject().getComponent<engine::Rigidbody>(); }

    void update() override {
        // The press is read in the frame update rather than the fixed step, whose number of runs
        // need not match the number of frames. One tap should count once, and a test compares this
        // count with the bot's own.
        if (engine::Input::getButtonDown("Jump")) ++jumps;
    }

    void fixedUpdate() override {
        const float dt = engine::Time::fixedDeltaTime();
        const float h = engine::Input::getAxis("Horizontal"), v = engine::Input::getAxis("Vertical");
        // World axes stand in when there is no renderer or no main camera, so the stick then
        // steers by +z and +x.
        glm::vec3 f(0, 0, 1), r(1, 0, 0);
        if (auto* renderer = gameObject().world().findSystem<engine::Renderer>())
            if (engine::Camera* cam = renderer->mainCamera()) {
                f = flat(cam->transform().forward());
                r = flat(cam->transform().right());
            }
        const glm::vec3 d = flat(v * f + h * r);
        engine::Transform& t = transform();
        // A stick near rest leaves the facing alone. Without this limit atan2(0, 0) would give 0
        // and an idle character would swing round to face +z.
        if (glm::length(d) > 0.1f) {
            // With x as the first argument the angle is measured from +z towards +x, to match the
            // forward axis: d = (1, 0, 0) gives 90 degrees.
            const glm::quat facing = glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0, 1, 0));
            // Closes a share of the angle still left, so the turn is quick at first and slows
            // towards the end. With a step of 0.02 s that share is a tenth.
            body_->moveRotation(glm::slerp(t.rotation(), facing, dt * 5.0f));
        }
        // Taken from the stick and not from d. The camera in build() looks down by 30 degrees,
        // which leaves its flat forward axis only 0.87 long, and using d would make the character
        // slower when running away from the camera.
        const float deflection = glm::length(glm::vec2(h, v));
        // The character moves along its own facing, not along d, so a change of direction becomes
        // an arc while the body comes round. During a smash it can still turn but does not
        // advance.
        if (engine::Time::time() >= heldUntil_)
            body_->movePosition(body_->position() + t.forward() * (speed * dt * deflection));
        reach();
    }

  private:
    // Does the work of the game's contact volumes by plain distance, which is why toys, the home
    // point and goats need no collider in these tests. One toy at most is carried; while it is,
    // other toys are ignored and only home is looked for.
    void reach() {
        engine::World& w = gameObject().world();
        const glm::vec3 at = transform().position();
        // Height is left out, so toys lying at 0.3 m and crates centred at 0.5 m are measured by
        // their place on the ground.
        auto near = [&](engine::GameObject& o, float range) {
            return glm::length(flat(o.transform().position() - at)) < range;
        };
        if (carried_) {
            if (home && near(*home, radius + 1.0f)) {
                // Hanging the toy on the home point also takes it out of play: the search below
                // accepts only toys without a parent, so a delivered one is not picked up again.
                carried_->transform().setParent(&home->transform());
                carried_ = nullptr;
                ++delivered;
            }
        } else {
            // The tags come from the bot's own perception, so what the mover can pick up and what
            // the bot looks for cannot drift apart. The loops run on after a find, and the test of
            // carried_ inside them is what prevents a second toy being taken in the same step.
            for (const std::string& tag : app::BotPerception::toyTags())
                for (engine::GameObject* toy : w.findAllWithTag(tag))
                    if (!carried_ && toy->transform().parent() == nullptr && near(*toy, radius + 0.5f)) {
                        toy->transform().setParent(&transform());
                        carried_ = toy;
                    }
        }
        for (engine::GameObject* prop : w.findAllWithTag("Destroyable")) {
            auto* box = prop->getComponent<engine::BoxCollider>();
            // The disabled collider doubles as the mark of a prop already smashed. The object
            // stays for another 0.6 s, and without the mark it would be counted again on each step
            // in reach. Anything tagged this way must have a BoxCollider, which prop() provides.
            if (box->enabled() && near(*prop, radius + 0.9f)) {
                box->setEnabled(false);
                w.destroy(prop, 0.6f);
                // A time to wait for rather than a countdown, so smashing a second prop during the
                // hold simply moves the end later.
                heldUntil_ = engine::Time::time() + 1.2;
                ++smashed;
            }
        }
        for (engine::GameObject* goat : w.findAllWithTag("ExtraBaby"))
            if (near(*goat, radius + 0.6f)) {
                goat->setActive(false);
                ++caught;
            }
    }

    engine::Rigidbody* body_ = nullptr;
    engine::GameObject* carried_ = nullptr;
    // Game time at which the character may advance again; the starting zero means it is not held.
    double heldUntil_ = 0.0;
};

// Runs round a circle at a steady pace.
class CirclingGoat : public engine::Behaviour {
  public:
    glm::vec3 centre{0.0f};
    float radius = 4.0f;
    float speed = 2.5f;
    float angle = 0.0f;
    void update() override {
        // Pace divided by radius is the turning rate: 2.5 / 4 = 0.625 radians a second, or about
        // ten seconds a lap. The radius must not be zero.
        angle += speed / radius * engine::Time::deltaTime();
        // The position is rebuilt from the centre on each update, so wherever the object was
        // placed is overwritten; with the angle near zero the goat begins about 4 m along +x from
        // its centre.
        transform().setPosition(centre + radius * glm::vec3(std::cos(angle), 0.0f, std::sin(angle)));
    }
};

// Stands until the player comes within 12 m, then runs at it at 5 m/s, as the level's humans do.
class Chaser : public engine::Behaviour {
  public:
    // Must be set before the first update, which follows it without a check.
    engine::GameObject* player = nullptr;
    // Smallest flat distance to the player so far. It starts out huge so that the first
    // measurement replaces it, and the tests read it to decide whether the player was caught.
    float closest = 1e9f;
    void update() override {
        const glm::vec3 to = flat(player->transform().position() - transform().position());
        const float d = glm::length(to);
        closest = std::min(closest, d);
        // The lower limit keeps the division by d away from zero, and the inner minimum stops the
        // chaser on the player instead of beyond it. At 60 frames a second a stride is about 0.08
        // m.
        if (d < 12.0f && d > 1e-3f)
            transform().setPosition(transform().position() +
                                    to / d * std::min(d, 5.0f * engine::Time::deltaTime()));
    }
};

// A test calls build() first, since boxes and props become children of `field`, then adds its
// obstacles and things, then bake(), and only then switches the bot on. An obstacle added after
// bake() would not be in the mesh.
class BotField : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::registerEngineComponents();
        registerGameComponents();
        // The selected side and the input state are static and outlive a test, so both are cleared
        // before and after; the human-side test would otherwise change the side for whichever test
        // runs next.
        AppController::ResetStatics();
        engine::Input::reset();
        // One test searches the log for a line about the bot being switched off, which must not be
        // found left over from an earlier test.
        engine::Log::clearHistory();
        // The process id and the test's name together keep test processes running side by side out
        // of each other's folder.
        cacheDir =
            fs::temp_directory_path() / ("th-bottest-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(cacheDir);
        engine::NavMeshCache::setDirectory(cacheDir);
        world.system<engine::InputSystem>();
    }
    void TearDown() override {
        engine::Input::reset();
        AppController::ResetStatics();
        engine::NavMeshCache::setDirectory({});
        fs::remove_all(cacheDir);
    }

    // A box that is physics geometry and, unless `hidden`, bake input (floor or obstacle).
    engine::GameObject* box(const char* name, glm::vec3 centre, glm::vec3 size, bool walkable,
                            bool hidden = false) {
        engine::GameObject* o = world.createObject(name, &field->transform());
        o->transform().setLocalPosition(centre);
        // Collider and bake source get the same size, so what the mesh avoids is what the body
        // would hit. A hidden box gets only the collider: it is solid, yet the planned paths run
        // straight through it.
        o->addComponent<engine::BoxCollider>()->size = size;
        if (!hidden) {
            auto* s = o->addComponent<engine::NavMeshSource>();
            s->size = size;
            s->walkable = walkable;
        }
        return o;
    }

    // A 40 m square floor (top at y = 0) with a low wall round it, a main camera looking at it from an
    // odd angle, and the player at `start`. Call bake() after adding obstacles.
    void build(glm::vec3 start, float radius = 0.4f) {
        field = world.createObject("Field");
        // One metre thick and centred at -0.5, which puts the walking surface at y = 0.
        box("Floor", {0, -0.5f, 0}, {40, 1, 40}, true);
        // The walls are 1 m thick and centred at 20.5, so their inner faces stand on the floor's
        // edge at 20. Their length of 42 m makes them overlap at the corners and leaves no gap.
        box("North", {0, 1, 20.5f}, {42, 2, 1}, false);
        box("South", {0, 1, -20.5f}, {42, 2, 1}, false);
        box("East", {20.5f, 1, 0}, {1, 2, 42}, false);
        box("West", {-20.5f, 1, 0}, {1, 2, 42}, false);

        engine::GameObject* cam = world.createObject("MainCam");
        cam->setTag("MainCamera");
        cam->transform().setPosition({12, 14, -26});
        // Turned and tilted, so a bot that wrote world directions straight to the stick would run
        // off course in the field tests too.
        cam->transform().setRotation(yawPitch(-25.0f, 30.0f));
        cam->addComponent<engine::Camera>();

        player = world.createObject("WhiteBean");
        player->setTag("Player");
        player->transform().setPosition(start);
        auto* capsule = player->addComponent<engine::CapsuleCollider>();
        capsule->radius = radius;
        // A capsule lower than twice its radius would have no room for its two round ends. A
        // radius of 0.4 keeps the height of 1.8, while 1.2 raises it to 2.4.
        capsule->height = std::max(1.8f, 2.0f * radius);
        // Raised by half the height, so the object's origin is at the character's feet.
        capsule->center = {0, capsule->height * 0.5f, 0};
        auto* body = player->addComponent<engine::Rigidbody>();
        body->setMass(40.0f);
        // Collisions cannot tip or spin the body; its turning comes from the mover's moveRotation.
        body->setConstraints(engine::RigidbodyConstraints::FreezeRotation);
        mover = player->addComponent<TestMover>();
        mover->radius = radius;
    }

    void bake() {
        auto* surface = field->addComponent<engine::NavMeshSurface>();
        surface->cellSize = 0.2f;
        // Makes the bake work from the boxes of this test instead of from a stored mesh.
        surface->useCache = false;
        // The mesh is expected after this one frame, which also means the game clock has already
        // started before the bot is switched on.
        world.frame(kFrame);
        ASSERT_NE(world.system<engine::NavigationSystem>().navMesh(), nullptr);
    }

    // Placed without a parent, which matters for toys: the mover picks up only those that have
    // none.
    engine::GameObject* thing(const char* name, const char* tag, glm::vec3 at) {
        engine::GameObject* o = world.createObject(name);
        o->setTag(tag);
        o->transform().setPosition(at);
        return o;
    }

    // `at` is the spot on the ground, and the one-metre cube is lifted by half its height to stand
    // on it. Being made by box(), a prop is both solid and an obstacle to the bake.
    engine::GameObject* prop(const char* name, glm::vec3 at) {
        engine::GameObject* o = box(name, at + glm::vec3(0, 0.5f, 0), {1, 1, 1}, false);
        o->setTag("Destroyable");
        return o;
    }

    // Runs until `done` or `seconds` of game time; calls `watch` every frame.
    bool runUntil(float seconds, const std::function<bool()>& done,
                  const std::function<void()>& watch = nullptr) {
        // `watch` runs before `done`, so the deciding frame is recorded too. False means the time
        // ran out; a `done` that is constantly false just lets the field run for that long.
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            world.frame(kFrame);
            if (watch) watch();
            if (done()) return true;
        }
        return false;
    }

    engine::World world;
    engine::GameObject* field = nullptr;
    engine::GameObject* player = nullptr;
    TestMover* mover = nullptr;
    fs::path cacheDir;
};

TEST_F(BotField, CarriesEveryToyHomeRoundAWallAndSmashesTheProps) {
    // A character wider than the mesh's agent, so it has to keep off the wall ends by itself.
    const float radius = 1.0f;
    build({0, 0, -14}, radius);
    // A wall across the field between home and the toys, open at both ends.
    box("Wall", {0, 1, -6}, {24, 2, 1}, false);
    // The wall spans x from -12 to 12 on a floor that reaches 20 on both sides, which leaves gaps
    // of 8 m. Home and the first vase lie south of it, the toys and the second vase north, so each
    // toy means a trip round one end and back.
    engine::GameObject* home = thing("HomeTrigger", "TargetMission", {0, 0, -17});
    mover->home = home;
    std::vector<engine::GameObject*> toys = {thing("Ball", "Ball", {-3, 0.3f, 4}),
                                             thing("Car", "Car", {9, 0.3f, 12}),
                                             thing("Gift", "Gift", {-14, 0.3f, -2})};
    prop("Vase1", {12, 0, -14});
    prop("Vase2", {-8, 0, 10});
    bake();

    Bot& bot = world.system<Bot>();
    bot.setEnabled(true);
    float closestToWall = 1e9f;
    const bool done = runUntil(
        120.0f, [&] { return mover->delivered == 3 && mover->smashed == 2; },
        [&] {
            const glm::vec3 p = player->transform().position();
            // Distance from a point to the wall's rectangle, centred on z = -6 with half sizes of
            // 12 and 0.5; an excess below zero is cut to zero. At (13.5, -6) this gives dx = 1.5
            // and dz = 0, so 1.5 m.
            const float dx = std::max(std::abs(p.x) - 12.0f, 0.0f),
                        dz = std::max(std::abs(p.z + 6.0f) - 0.5f, 0.0f);
            closestToWall = std::min(closestToWall, std::hypot(dx, dz));
        });
    ASSERT_TRUE(done) << mover->delivered << " toys home, " << mover->smashed << " props smashed at "
                      << engine::Time::time() << " s; the player stands at ("
                      << player->transform().position().x << ", " << player->transform().position().z << ")";
    // The distance is measured from the character's centre, so its own radius comes off first:
    // 1.05 m from the wall leaves 5 cm of air.
    EXPECT_GT(closestToWall, radius + 0.05f) << "it brushed the wall";
    for (engine::GameObject* toy : toys)
        EXPECT_EQ(toy->transform().parent(), &home->transform());
    EXPECT_LT(engine::Time::time(), 90.0) << "a brisk round, not a random walk";
    EXPECT_LE(bot.planner().stuckCount(), 1) << "the mesh knows the wall: no bumping into it";

    // Nothing left: it stands.
    runUntil(1.0f, [] { return false; });
    EXPECT_EQ(bot.planner().goal(), Goal::None);
    EXPECT_EQ(engine::Input::getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(engine::Input::getAxis("Vertical"), 0.0f);
}

TEST_F(BotField, KeepsClearOfAHumanStandingByItsWay) {
    build({0, 0, -14});
    engine::GameObject* home = thing("HomeTrigger", "TargetMission", {0, 0, -17});
    mover->home = home;
    // Player, ball and home all have x = 0, so the straight way both out and back passes the human
    // at x = 0.8.
    thing("Ball", "Ball", {0, 0.3f, 10});
    engine::GameObject* human = thing("Dad", "Enemy", {0.8f, 0, -2});
    bake();

    world.system<Bot>().setEnabled(true);
    float closest = 1e9f;
    const bool done = runUntil(
        60.0f, [&] { return mover->delivered == 1; },
        [&] {
            // Updated on each frame of the run, so the way back with the toy is held to the same
            // clearance as the way out.
            closest = std::min(
                closest, glm::length(flat(player->transform().position() - human->transform().position())));
        });
    ASSERT_TRUE(done);
    EXPECT_GT(closest, 2.0f) << "the straight way passes 0.8 m from the human";
}

TEST_F(BotField, GivesAWanderingDogByItsWayABerth) {
    // The same way as past the human above; the dog roams on its own and bites only on contact.
    build({0, 0, -14});
    mover->home = thing("HomeTrigger", "TargetMission", {0, 0, -17});
    thing("Ball", "Ball", {0, 0.3f, 10});
    engine::GameObject* dog = thing("GuardDog", "Enemy", {0.8f, 0, -2});
    // The place and the tag are the same as for the human above; this component is the only
    // difference, and it is what earns the smaller berth of 1.2 m in place of 2.
    dog->addComponent<WanderState>(); // no agent: it stands
    bake();

    world.system<Bot>().setEnabled(true);
    float closest = 1e9f;
    const bool done = runUntil(
        60.0f, [&] { return mover->delivered == 1; },
        [&] {
            closest = std::min(closest,
                               glm::length(flat(player->transform().position() - dog->transform().position())));
        });
    ASSERT_TRUE(done);
    EXPECT_GT(closest, 1.2f) << "the straight way passes 0.8 m from the dog";
}

TEST_F(BotField, OutrunsAHumanThatGivesChase) {
    const float radius = 1.2f; // as wide as the baby
    build({0, 0, -14}, radius);
    mover->home = thing("HomeTrigger", "TargetMission", {0, 0, -17});
    thing("Ball", "Ball", {0, 0.3f, 12});
    // It begins about 15.7 m from the player, outside the 12 m at which it gives chase, and the
    // way to the ball leads past it at 7 m. The chase therefore starts during the run.
    auto* human = thing("Dad", "Enemy", {7, 0, 0})->addComponent<Chaser>();
    human->player = player;
    bake();

    world.system<Bot>().setEnabled(true);
    // Being caught ends the run as well, so `done` alone does not mean success. The checks after
    // it tell the two endings apart, the catch being at 1.2 + 0.5 = 1.7 m between centres.
    const bool done =
        runUntil(60.0f, [&] { return mover->delivered == 1 || human->closest < radius + 0.5f; });
    EXPECT_GT(human->closest, radius + 0.5f) << "caught at " << engine::Time::time() << " s";
    EXPECT_TRUE(done && mover->delivered == 1);
}

TEST_F(BotField, GetsPastAWallTheMeshDoesNotKnowByJumpingAndDodging) {
    build({0, 0, -10});
    mover->home = thing("HomeTrigger", "TargetMission", {0, 0, -17});
    thing("Pumpkin", "Pumpkin", {0, 0.3f, 6});
    box("Fence", {0, 1, -4}, {5, 2, 0.5f}, false, true); // solid, but not bake input
    bake();

    Bot& bot = world.system<Bot>();
    bot.setEnabled(true);
    ASSERT_TRUE(runUntil(40.0f, [&] { return mover->delivered == 1; }));
    // Without at least one stuck watch the fence would not have been in the way, and the test
    // would show nothing about getting past it.
    EXPECT_GE(bot.planner().stuckCount(), 1);
    EXPECT_GE(mover->jumps, 1) << "the jump button was tapped";
    // The two counts are kept on either side of the input, so agreement means that the game saw
    // each tap the bot made exactly once.
    EXPECT_EQ(mover->jumps, bot.jumps());
}

TEST_F(BotField, HumanSideCatchesEveryGoat) {
    // This puts the bot on the human side. It has to come after SetUp(), which clears the statics.
    AppController::SelectedEnvironment = 2;
    build({0, 0, -14});
    thing("Ball", "Ball", {-3, 0.3f, -13}); // a toy is nothing to a human
    const glm::vec3 centres[] = {{8, 0, 8}, {-9, 0, 4}, {2, 0, 12}};
    // The circles have a radius of 4 m and stay well inside the walls. The goats move at 2.5 m/s
    // against the character's 8, so they can be caught from behind.
    for (const glm::vec3& c : centres) {
        auto* g = thing("RedHeadGoat", "ExtraBaby", c)->addComponent<CirclingGoat>();
        g->centre = c;
    }
    bake();

    Bot& bot = world.system<Bot>();
    bot.setEnabled(true);
    bool wentForTheToy = false;
    // The goal is looked at on each frame and remembered, because a brief change of mind towards
    // the toy would not show in the final state.
    ASSERT_TRUE(runUntil(
        60.0f, [&] { return mover->caught == 3; },
        [&] { wentForTheToy |= bot.planner().goal() == Goal::Toy; }))
        << mover->caught << " caught";
    EXPECT_FALSE(wentForTheToy);
}

TEST_F(BotField, PicksUpTheCoinsAndTheSpeedBallByItsWayButNotOneFarOff) {
    build({0, 0, -14});
    engine::GameObject* home = thing("HomeTrigger", "TargetMission", {0, 0, -17});
    mover->home = home;
    thing("Ball", "Ball", {0, 0.3f, 12});
    // The pickups' counts land here, and the bot's own run record is later compared with it.
    auto* stats = player->addComponent<PlayerRunStats>();
    // The game's own pickups: trigger spheres that count on the character's record as they go.
    auto pickup = [&](const char* name, glm::vec3 at, bool ball) {
        engine::GameObject* o = thing(name, ball ? "SpeedBall" : "Untagged", at);
        auto* sphere = o->addComponent<engine::SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = ball ? 0.35f : 0.5f;
        sphere->center = {0, ball ? 0.8f : 0.6f, 0};
        if (ball)
            o->addComponent<SpeedBall>();
        else
            o->addComponent<coin>();
        // A handle, since taken coins are destroyed and a plain pointer to one would dangle. The
        // handle gives null once its object is gone.
        return o->handle();
    };
    // The way runs along x = 0 from z = -14 to 12. The two coins lie 2 m and 1.5 m beside it, the
    // speed ball 1 m, and the third coin 14 m, far outside what a detour allows.
    const auto near1 = pickup("Coin1", {2, 0, -6}, false), near2 = pickup("Coin2", {-1.5f, 0, 4}, false);
    const auto ball = pickup("SpeedBall", {1, 0, -1}, true);
    const auto farOff = pickup("Coin3", {14, 0, 0}, false);
    bake();

    Bot& bot = world.system<Bot>();
    bot.setEnabled(true);
    ASSERT_TRUE(runUntil(60.0f, [&] { return mover->delivered == 1; }));
    EXPECT_EQ(stats->coins, 2);
    EXPECT_EQ(stats->speedballs, 1);
    EXPECT_FALSE(near1.get() || near2.get()) << "taken coins are destroyed";
    // Fatal, because the next line follows the ball's handle. The far coin still existing shows
    // that it was left alone.
    ASSERT_TRUE(ball.get() && farOff.get());
    // Unlike the coins, a taken speed ball is switched off and not destroyed.
    EXPECT_FALSE(ball.get()->activeSelf());
    // Out is 26 m and back to home 29 m, so the bare trip takes about 7 s at 8 m/s. The limit
    // leaves room for turning and small detours, not for wandering.
    EXPECT_LT(engine::Time::time(), 25.0) << "small detours only";
    EXPECT_FALSE(bot.planner().onDetour());
    EXPECT_EQ(bot.runCounts().coins, 2) << "the run's record follows the character's";
    EXPECT_EQ(bot.runCounts().speedballs, 1);
}

TEST_F(BotField, SwitchedOffItHandsTheStickBack) {
    build({0, 0, -14});
    thing("Ball", "Ball", {0, 0.3f, 10});
    bake();
    Bot& bot = world.system<Bot>();
    bot.setEnabled(true);
    runUntil(1.0f, [] { return false; });
    // Squared length of the raw stick: above 0.5 means more than about 0.71 of full deflection,
    // whichever way the camera happens to share it between the axes.
    EXPECT_GT(engine::Input::getAxisRaw("Vertical") * engine::Input::getAxisRaw("Vertical") +
                  engine::Input::getAxisRaw("Horizontal") * engine::Input::getAxisRaw("Horizontal"),
              0.5f);
    const glm::vec3 at = player->transform().position();
    EXPECT_GT(at.z, -13.0f) << "it ran";

    bot.setEnabled(false);
    // Frames have to pass before the axes are read, and the same second shows that the character
    // stays put.
    runUntil(1.0f, [] { return false; });
    EXPECT_EQ(engine::Input::getAxisRaw("Vertical"), 0.0f);
    EXPECT_EQ(engine::Input::getAxisRaw("Horizontal"), 0.0f);
    // At full speed this second would have covered 8 m; 0.6 m allows only for coming to a stop.
    EXPECT_LT(glm::length(flat(player->transform().position() - at)), 0.6f);
    EXPECT_TRUE(engine::Log::historyContains("Bot: off"));
}

// ---------------------------------------------------------------------------------------------
// The scenario command

TEST_F(BotField, DodgesRoundAPropRatherThanSmashItWithAHumanClose) {
    // Touching a prop starts a smash that holds the character still: with a human 4 m behind, the
    // prop straight ahead on the way out must be passed by, not run into.
    build({0, 0, 0});
    thing("Ball", "Ball", {0, 0.3f, 16});
    prop("Crate", {0, 0, 2.5f});
    auto* human = thing("Dad", "Enemy", {0, 0, -4})->addComponent<Chaser>();
    human->player = player;
    bake();
    world.system<Bot>().setEnabled(true);
    const glm::vec3 crate(0, 0, 2.5f);
    float nearestToCrate = 1e9f;
    // Nothing ends this early. At 8 m/s a second and a half is enough to get well past a crate 2.5
    // m ahead, while the human, already within its 12 m, chases from the start.
    runUntil(1.5f, [] { return false; }, [&] {
        nearestToCrate = std::min(nearestToCrate, glm::length(flat(player->transform().position() - crate)));
    });
    // Character radius plus half the crate's width, which is the distance between centres when the
    // two meet head on.
    EXPECT_GT(nearestToCrate, 0.4f + 0.5f) << "ran into the crate";
    EXPECT_GT(human->closest, 0.9f);
}

// The revive offer after a catch: the bot taps "revive", watches the rewarded ad to its end and
// closes it; it says "no thanks" only when the revive button has gone.
class BotScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::registerEngineComponents();
        registerGameComponents();
        engine::Input::reset();
        // The time scale is static, so a value left by an earlier test would change how far these
        // frames carry the ad.
        engine::Time::setTimeScale(1.0f);
        // Short waits everywhere, so that starting up and loading an ad fit into the 0.3 s the
        // test gives them; filled requests are forced so that the load does not depend on chance.
        engine::AdNetworkSettings settings = engine::AdNetworkSettings::builtIn();
        settings.initializationLatency = 0.1;
        settings.defaults.latency = 0.1;
        settings.testUnits.latency = 0.1;
        engine::AdNetwork::setSettingsOverride(settings);
        engine::AdNetwork::setFillOverride(true);
        world.system<engine::InputSystem>();
        // A fixed screen size gives the buttons a known layout for the bot's taps.
        world.system<engine::UiSystem>().setScreenSize(1280, 720);
        engine::GameObject* hud = world.createObject("HUD");
        hud->addComponent<engine::Canvas>();
        hud->addComponent<engine::CanvasScaler>();
        hud->addComponent<engine::RectTransform>();
        panel = world.createObject("RevivePanel", &hud->transform());
        panel->addComponent<engine::RectTransform>();
        revive = button("RevBtn", {-200, 0}, revives);
        noThanks = button("NothanksBtn", {200, 0}, refusals);
    }
    void TearDown() override {
        // Both overrides are static, and clearing them keeps the short waits and the forced fill
        // from reaching other tests.
        engine::AdNetwork::setSettingsOverride(std::nullopt);
        engine::AdNetwork::setFillOverride(std::nullopt);
        engine::Input::reset();
    }
    // Builds a button centred on its anchor and counts its presses. The counter is held by
    // reference, so it must last as long as the button can be clicked; both counters are members
    // of the fixture. At 200 wide and centred on -200 and 200, the two buttons leave a gap of 200
    // between them.
    engine::GameObject* button(const char* name, glm::vec2 at, int& presses) {
        engine::GameObject* o = world.createObject(name, &panel->transform());
        auto* r = o->addComponent<engine::RectTransform>();
        r->anchorMin = r->anchorMax = r->pivot = glm::vec2(0.5f);
        r->anchoredPosition = at;
        r->sizeDelta = {200, 80};
        o->addComponent<engine::Image>();
        o->addComponent<engine::Button>()->onClick.listeners.subscribe([&presses] { ++presses; });
        return o;
    }
    void run(double seconds) {
        // The half rounds to the nearest frame. Dividing 0.3 by the float step gives slightly less
        // than 18, which a plain cast would cut to 17.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i)
            world.frame(kFrame);
    }

    engine::World world;
    engine::GameObject* panel = nullptr;
    engine::GameObject* revive = nullptr;
    engine::GameObject* noThanks = nullptr;
    int revives = 0, refusals = 0;
};

TEST_F(BotScreens, TapsReviveWatchesTheAdToItsEndAndSaysNoThanksOnlyWhenReviveIsGone) {
    auto& ads = world.system<engine::AdNetwork>();
    // Kept by the test, since the ad arrives in a callback but is shown later, on the press of a
    // button.
    std::shared_ptr<engine::AdNetworkFullScreenAd> ad;
    ads.loadRewarded("revive", {},
                     [&](std::shared_ptr<engine::AdNetworkFullScreenAd> a, std::optional<engine::AdError>) {
                         ad = std::move(a);
                     });
    run(0.3);
    ASSERT_TRUE(ad);
    bool rewarded = false;
    // Added beside the listener that counts presses. The panel goes away only once the reward is
    // paid, so an ad closed too early would leave the offer standing and `rewarded` false.
    revive->getComponent<engine::Button>()->onClick.listeners.subscribe([&] {
        ad->show([&](const engine::AdReward&) {
            rewarded = true;
            panel->setActive(false); // back in the game, as a revive does
        });
    });

    Bot& bot = world.system<Bot>();
    bot.setEnabled(true);
    run(0.1);
    EXPECT_EQ(revives, 1);
    EXPECT_EQ(refusals, 0) << "no thanks is there, but so is the revive";
    run(0.2);
    ASSERT_TRUE(ad->isOnShow());
    EXPECT_EQ(engine::Input::getAxisRaw("Horizontal"), 0.0f) << "hands off the stick meanwhile";
    // At most 50 s of game time, so an ad that is not closed fails the next check instead of
    // hanging the test.
    for (int i = 0; i < 3000 && ad->isOnShow(); ++i)
        world.frame(kFrame);
    EXPECT_FALSE(ad->isOnShow());
    EXPECT_TRUE(ad->rewardEarned()) << "watched to the end: closing early pays nothing";
    run(0.2);
    EXPECT_TRUE(rewarded);
    // Two full retap intervals, long enough for a repeated tap on the same offer to show up in the
    // count.
    run(2 * Bot::kRetapSeconds);
    EXPECT_EQ(revives, 1) << "one tap for one offer";

    // A later offer that has run out: the revive button is gone, and only then does the bot give up.
    revive->setActive(false);
    panel->setActive(true);
    run(0.2);
    EXPECT_EQ(refusals, 1);
    panel->setActive(false);
    // Slightly more than one retap interval, so a tap on the hidden panel would have had its
    // chance.
    run(Bot::kRetapSeconds + 0.2);
    EXPECT_EQ(refusals, 1) << "no panel, no tap";
    EXPECT_EQ(bot.taps(), 3); // revive, the ad's close, no thanks
}

TEST(BotScenario, BotOnAndOffRunAndAnythingElseCannot) {
    engine::registerEngineComponents();
    registerGameComponents();
    engine::Input::reset();
    app::GameLoop loop;
    std::ostringstream out, err;
    app::ScenarioRunner runner(loop, kFrame, out, err);
    EXPECT_EQ(runner.runText("bot on\nframes 3\nbot off\n", "bot.scn"), app::ScenarioRunner::Passed)
        << runner.lastError();
    EXPECT_TRUE(loop.world().system<Bot>().planner().goal() == Goal::None);
    EXPECT_FALSE(loop.world().system<Bot>().enabled());
    // The first line is valid and the second is not, which makes the line number in the error
    // message mean something. A bare "bot" without its argument is refused as well.
    EXPECT_EQ(runner.runText("frames 1\nbot sideways\n", "bad.scn"), app::ScenarioRunner::Unrunnable);
    EXPECT_EQ(runner.lastError(), "bad.scn:2: expected on or off, got \"sideways\"");
    EXPECT_EQ(runner.runText("bot\n", "bare.scn"), app::ScenarioRunner::Unrunnable);
    engine::Input::reset();
}

// ---------------------------------------------------------------------------------------------
// The summary that ends a --bot run

// The "key=value" words of a summary line after its "bot summary:" head, in order; empty when the head or
// the order of the keys is not the one soak scripts read.
std::vector<std::pair<std::string, std::string>> SummaryFields(const std::string& text) {
    // The order is part of the format: a word's position decides which key it has to carry.
    static const char* const kKeys[] = {"result", "toys", "props", "coins", "speedballs",
                                        "health", "collectibles", "deaths", "levels"};
    const std::string head = "bot summary:";
    const size_t at = text.find(head);
    if (at == std::string::npos) return {};
    std::istringstream words(text.substr(at + head.size()));
    std::vector<std::pair<std::string, std::string>> out;
    for (std::string word; words >> word;) {
        const size_t eq = word.find('=');
        // The number of fields accepted so far is also the index of the next key, so the bound
        // must be tested before kKeys is read. The third word, for example, must begin with
        // "props=". A line that stops early is not refused here, which is why the caller checks
        // for nine fields.
        if (eq == std::string::npos || out.size() >= std::size(kKeys) || word.substr(0, eq) != kKeys[out.size()]) return {};
        const std::string value = word.substr(eq + 1);
        const bool number = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
        // The first field, the result, is a word such as "won" and is exempt; the others must be
        // plain digits, so a sign or an empty value spoils the whole line.
        if (out.size() > 0 && !number) return {};
        out.emplace_back(word.substr(0, eq), value);
    }
    return out;
}

TEST(BotSummary, EveryBotRunEndsWithOneSummaryLineOfTheCharactersRecord) {
    const fs::path dir = fs::temp_directory_path() / ("th-botsummary-" + std::to_string(::getpid()));
    struct Case {
        const char* what;
        std::string args;
        std::string result;
        bool played; // a character was there: it carried, smashed, and one level was begun
    };
    const std::vector<Case> cases = {
        {"the first level, played to its end", "--map 0 --level 0 --player 0 --seed 1 --seconds 160", "won",
         true},
        {"ended at the splash, no character ever", "--frames 30", "running", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share the folder, so it is emptied first; otherwise data saved by the first
        // run would be there for the second.
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path err = dir / "stderr.txt";
        // Runs the real program through the shell. Its standard output is thrown away and its
        // standard error kept, as that is where the summary is looked for. The paths are quoted in
        // case they contain spaces.
        const std::string command = std::string("'") + TH_TINYHAVOC_BINARY + "' --headless --bot --data-dir '" +
                                    (dir / "data").string() + "' " + c.args + " >/dev/null 2>'" +
                                    err.string() + "'";
        // std::system returns a wait status, not an exit code, so the macros must take it apart; a
        // program ended by a signal fails the first of them.
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
        std::ifstream in(err);
        std::vector<std::string> summaries;
        for (std::string l; std::getline(in, l);)
            if (l.find("bot summary:") != std::string::npos) summaries.push_back(l);
        // Exactly one line: none means the run ended without its summary, and two that it was
        // written twice.
        ASSERT_EQ(summaries.size(), 1u);
        const auto fields = SummaryFields(summaries[0]);
        // Fatal, because the checks below index the fields and turn them into numbers.
        ASSERT_EQ(fields.size(), 9u) << summaries[0];
        EXPECT_EQ(fields[0].second, c.result);
        // The two sides are compared as truth values. A played run needs at least one toy and one
        // prop; for the run without a character it is enough that either count is zero.
        EXPECT_EQ(std::stoi(fields[1].second) > 0 && std::stoi(fields[2].second) > 0, c.played) << "toys and props";
        EXPECT_EQ(fields[8].second, c.played ? "1" : "0");
    }
    fs::remove_all(dir);
}

} // namespace
