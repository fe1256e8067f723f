/*
 * Checks the physics layer by stepping small scenes by hand and comparing positions, velocities
 * and callbacks with numbers worked out from the shapes. EventLog components append what they hear
 * to one shared list, so a test can compare the order of events across objects as well as their
 * content; take() hands the list over and empties it. The fixture gives a test its own world and
 * helpers for boxes, balls, a floor and a trigger gate, while some tests make a separate World per
 * case. The last tests cover queries, component registration and whether a seeded pile of bodies
 * ends in a repeatable state.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Events = std::vector<std::string>;
// Outlives the fixture, so it must be emptied between tests and between the cases of a loop;
// events left by one case would otherwise be read as belonging to the next.
Events g_events;

// Logs every physics callback as "Receiver:Event:Other".
class EventLog : public Behaviour {
public:
    // Runs after the event has been recorded, so a hook that disables a collider still leaves the
    // event that set it off in the list.
    std::function<void(Collider&)> afterTriggerEnter;
    std::optional<Collision> firstEnter;

    void onCollisionEnter(const Collision& c) override {
        g_events.push_back(gameObject().name() + ":CollisionEnter:" + c.gameObject().name());
        if (!firstEnter) firstEnter = c;
    }
    void onCollisionExit(const Collision& c) override {
        g_events.push_back(gameObject().name() + ":CollisionExit:" + c.gameObject().name());
    }
    void onTriggerEnter(Collider& other) override {
        g_events.push_back(gameObject().name() + ":TriggerEnter:" + other.gameObject().name());
        if (afterTriggerEnter) afterTriggerEnter(other);
    }
    void onTriggerExit(Collider& other) override {
        g_events.push_back(gameObject().name() + ":TriggerExit:" + other.gameObject().name());
    }
};

// Walks its body forward with movePosition every physics step, as the characters do.
class Walker : public Behaviour {
public:
    glm::vec3 speed{0.0f};
    // Starts far below any real position so that the first step replaces it. It records the peak
    // over the run, which catches a body that is pushed into a wall and back out between two
    // checks.
    float furthestX = -1e9f;
    // Needs a Rigidbody on the same object, as the pointer is used unchecked. The target is one
    // step ahead of where the body is now, not of the last target, so a blocked body does not
    // build up a growing demand.
    void fixedUpdate() override {
        auto* rb = gameObject().getComponent<Rigidbody>();
        rb->movePosition(rb->position() + speed * Time::fixedDeltaTime());
        furthestX = std::max(furthestX, transform().position().x);
    }
};

// 0.02 s. Passing exactly this to World::frame makes one frame one physics step, which is what
// lets the tests count in steps.
constexpr float kStep = Time::kFixedDeltaTime;

// A mass of 0 or less gives no Rigidbody at all, so the box is static geometry; floors, walls and
// gates are made that way.
GameObject* makeBox(World& w, const std::string& name, glm::vec3 position, glm::vec3 size, float mass) {
    GameObject* o = w.createObject(name);
    o->transform().setPosition(position);
    o->addComponent<BoxCollider>()->size = size;
    if (mass > 0.0f) o->addComponent<Rigidbody>()->setMass(mass);
    return o;
}

GameObject* makeBall(World& w, const std::string& name, glm::vec3 position, float radius, bool gravity) {
    GameObject* o = w.createObject(name);
    o->transform().setPosition(position);
    o->addComponent<SphereCollider>()->radius = radius;
    o->addComponent<Rigidbody>()->setUseGravity(gravity);
    return o;
}

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }
    PhysicsWorld& physics() { return world.system<PhysicsWorld>(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.frame(kStep);
    }
    // Adding 0.5 before the cast rounds to the nearest count. For 2 s, a quotient that lands a
    // hair under 100 would otherwise lose a step.
    void seconds(float s) { steps(static_cast<int>(s / kStep + 0.5f)); }
    // Moves the list out and leaves an empty one, so the next call sees just what happened since.
    // Calling it for no result discards whatever the removal of a case's objects raised.
    Events take() { return std::exchange(g_events, {}); }
    // A 40 x 1 x 40 floor whose top is at y = 0.
    GameObject* ground() {
        GameObject* g = makeBox(world, "Ground", {0, -0.5f, 0}, {40, 1, 40}, 0.0f);
        g->setTag("Ground");
        return g;
    }
    // A static 2 m trigger cube at the origin and a weightless ball that will cross it at 5 m/s.
    std::pair<GameObject*, GameObject*> gateAndBall(float ballStartX = -3.0f) {
        // The gate spans x from -1 to 1. From the default start at -3 the ball, 0.25 m in radius,
        // begins to overlap when its centre reaches -1.25; a start of 0 puts it inside from the
        // first step. It is at rest until a test sets its velocity.
        GameObject* gate = makeBox(world, "Gate", {0, 0, 0}, {2, 2, 2}, 0.0f);
        gate->setTag("TargetMission");
        gate->getComponent<BoxCollider>()->isTrigger = true;
        gate->addComponent<EventLog>();
        GameObject* ball = makeBall(world, "Ball", {ballStartX, 0, 0}, 0.25f, false);
        ball->addComponent<EventLog>();
        return {gate, ball};
    }
    World world;
};

TEST_F(PhysicsTest, EachForceModeChangesVelocityAsTheMassImplies) {
    struct Case {
        ForceMode mode;
        float mass;
        glm::vec3 push;
        glm::vec3 atOnce;    // velocity right after the call
        glm::vec3 afterStep; // velocity after one physics step
    };
    // Worked for x with a 0.5 kg body: Force gives 10 / 0.5 x 0.02 = 0.4 m/s, and not before a
    // step; Acceleration gives 10 x 0.02 = 0.2 whatever the mass; Impulse gives 10 / 0.5 = 20 at
    // once; VelocityChange gives 10 at once.
    const glm::vec3 p(10, 0, -4);
    const Case cases[] = {
        {ForceMode::Force, 0.5f, p, {0, 0, 0}, p / 0.5f * kStep},
        {ForceMode::Force, 4.0f, p, {0, 0, 0}, p / 4.0f * kStep},
        {ForceMode::Acceleration, 0.5f, p, {0, 0, 0}, p * kStep},
        {ForceMode::Acceleration, 4.0f, p, {0, 0, 0}, p * kStep},
        {ForceMode::Impulse, 0.5f, p, p / 0.5f, p / 0.5f},
        {ForceMode::Impulse, 4.0f, p, p / 4.0f, p / 4.0f},
        {ForceMode::VelocityChange, 0.5f, p, p, p},
        {ForceMode::VelocityChange, 4.0f, p, p, p},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)) + ", mass " + std::to_string(c.mass));
        GameObject* o = makeBall(world, "Ball", {0, 10, 0}, 0.5f, false);
        auto* rb = o->getComponent<Rigidbody>();
        rb->setMass(c.mass);
        steps(1);
        rb->addForce(c.push, c.mode);
        // Checked before a step as well as after it, because that separates the modes: two act
        // over the next step, two change the velocity in the call. The later check also shows that
        // an impulse is not applied a second time by the step.
        EXPECT_NEAR(glm::length(rb->velocity() - c.atOnce), 0.0f, 1e-4f);
        steps(1);
        EXPECT_NEAR(glm::length(rb->velocity() - c.afterStep), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.0f, 1e-5f) << "a central push does not turn the body";
        world.destroyImmediate(o);
    }
}

TEST_F(PhysicsTest, PushAtAPointTurnsTheBodyAndFrozenAxesStayPut) {
    GameObject* o = makeBall(world, "Ball", {0, 10, 0}, 0.5f, false);
    auto* rb = o->getComponent<Rigidbody>();
    steps(1);
    // A push along +x above the centre moves it along +x and spins it about -z.
    rb->addForceAtPosition({2, 0, 0}, {0, 10.5f, 0}, ForceMode::Impulse);
    // For a mass of 1 the impulse of 2 gives 2 m/s. The lever arm is (0, 0.5, 0), and crossed with
    // (2, 0, 0) it gives (0, 0, -1), hence the negative z spin and none about x.
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
    EXPECT_LT(rb->angularVelocity().z, -0.1f);
    EXPECT_NEAR(rb->angularVelocity().x, 0.0f, 1e-5f);

    rb->setVelocity({0, 0, 0});
    rb->setAngularVelocity({0, 0, 0});
    // No step has run since the impulse, so x is still exactly 0 when it is frozen. y stays free:
    // 5 m/s for 5 x 0.02 s lifts the ball to about 10.5.
    rb->setConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    rb->addForce({5, 5, 0}, ForceMode::VelocityChange);
    rb->addTorque({0, 3, 0}, ForceMode::VelocityChange);
    steps(5);
    EXPECT_FLOAT_EQ(o->transform().position().x, 0.0f);
    EXPECT_GT(o->transform().position().y, 10.0f);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.0f, 1e-6f);
}

TEST_F(PhysicsTest, TriggerEntersAndExitsOnceEachWhenABodyPassesThrough) {
    auto [gate, ball] = gateAndBall();
    Collider* seen = nullptr;
    gate->getComponent<EventLog>()->afterTriggerEnter = [&](Collider& other) { seen = &other; };
    ball->getComponent<Rigidbody>()->setVelocity({5, 0, 0});
    // In 2 s the ball covers 10 m, from -3 to 7, which takes it right through the gate. The
    // expected list fixes the order too: the gate's side is told before the ball's, for the Enter
    // and again for the Exit.
    seconds(2.0f);
    EXPECT_EQ(take(), (Events{"Gate:TriggerEnter:Ball", "Ball:TriggerEnter:Gate", "Gate:TriggerExit:Ball",
                              "Ball:TriggerExit:Gate"}));
    EXPECT_EQ(seen, ball->getComponent<SphereCollider>()) << "the other side's collider is passed";
    EXPECT_NEAR(ball->getComponent<Rigidbody>()->velocity().x, 5.0f, 1e-4f) << "a trigger never pushes";
    EXPECT_GT(ball->transform().position().x, 5.0f);
}

// Where along its path a moving body entered and left triggers.
class CrossingLog : public Behaviour {
public:
    std::vector<std::pair<std::string, float>> events;
    void onTriggerEnter(Collider&) override { events.emplace_back("enter", transform().position().x); }
    void onTriggerExit(Collider&) override { events.emplace_back("exit", transform().position().x); }
};

TEST_F(PhysicsTest, TriggerOverlapsBeginAndEndWhereTheSurfacesMeet) {
    // A static trigger at the origin; a weightless body crossing it along x at 5 m/s (0.1 m a step).
    // `touchX` is where the body's surface first meets the trigger's, by the shapes' sizes.
    struct Case {
        const char* name;
        std::function<void(GameObject&)> trigger, body;
        bool bodyShapeOnChild; // the characters' shape sits on a child, offset: a compound in Bullet
        float touchX;
    };
    // These return set-up functions that hold their sizes by value; a reference to a parameter
    // would dangle once the factory has returned.
    auto box = [](glm::vec3 size) { return [size](GameObject& o) { o.addComponent<BoxCollider>()->size = size; }; };
    auto capsule = [](float r, float h, int axis) {
        return [=](GameObject& o) {
            auto* c = o.addComponent<CapsuleCollider>();
            c->radius = r;
            c->height = h;
            c->direction = axis;
        };
    };
    auto sphere = [](float r) { return [r](GameObject& o) { o.addComponent<SphereCollider>()->radius = r; }; };
    // touchX is minus the sum of the two half extents along x: a 2 m box and a 0.5 m capsule give
    // -(1 + 0.5) = -1.5. A capsule along y or z presents just its radius to a body moving along x,
    // so its height does not enter. In the last case the 0.2 m child offset shifts the true touch
    // to about -0.98, which the tolerance takes in.
    const Case cases[] = {
        {"capsule body through a box", box({2, 2, 2}), capsule(0.5f, 2.0f, 1), false, -1.5f},
        {"box body through a capsule", capsule(1.0f, 4.0f, 2), box({1, 1, 1}), false, -1.5f},
        {"offset capsule wholly inside a big box for a while", box({6, 6, 6}), capsule(0.5f, 2.0f, 2), true, -3.5f},
        {"capsule through a capsule", capsule(0.5f, 3.0f, 1), capsule(0.5f, 2.0f, 1), false, -1.0f},
        {"sphere body through a box", box({2, 2, 2}), sphere(0.5f), false, -1.5f},
        {"box body through a sphere", sphere(1.0f), box({1, 1, 1}), false, -1.5f},
        {"offset sphere through a sphere", sphere(0.75f), sphere(0.25f), true, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        GameObject* gate = w.createObject("Gate");
        c.trigger(*gate);
        gate->getComponent<Collider>()->isTrigger = true;
        GameObject* mover = w.createObject("Mover");
        mover->transform().setPosition({-6, 0, 0});
        auto* rb = mover->addComponent<Rigidbody>();
        rb->setUseGravity(false);
        // The shape goes on the mover itself or on a child raised by 0.2 m. The log stays on the
        // mover either way, so the child cases also check that events reach the object with the
        // body.
        c.body(c.bodyShapeOnChild ? *w.createObject("Shape", &mover->transform()) : *mover);
        if (c.bodyShapeOnChild) mover->transform().find("Shape")->setLocalPosition({0, 0.2f, 0});
        auto* log = mover->addComponent<CrossingLog>();
        rb->setVelocity({5, 0, 0});
        // 120 steps of 0.1 m carry the mover from -6 to 6, past the farthest exit expected, at 3.5
        // to 3.75.
        for (int i = 0; i < 120; ++i) w.frame(kStep);
        ASSERT_EQ(log->events.size(), 2u) << "one enter and one exit, nothing in between";
        EXPECT_EQ(log->events[0].first, "enter");
        EXPECT_EQ(log->events[1].first, "exit");
        // Events follow the step that found the change (0.1 m on), and a touch ends once the surfaces
        // are apart by Bullet's contact distance, about a step later again.
        EXPECT_GE(log->events[0].second, c.touchX);
        EXPECT_LE(log->events[0].second, c.touchX + 0.25f);
        EXPECT_GE(log->events[1].second, -c.touchX);
        EXPECT_LE(log->events[1].second, -c.touchX + 0.25f);
    }
}

TEST_F(PhysicsTest, AColliderThatIsNotLiveWhenTheOverlapBeginsRaisesNothing) {
    struct Case {
        const char* what;
        std::function<void(World&, GameObject& gate)> act;
    };
    const Case cases[] = {
        {"disabled", [](World&, GameObject& g) { g.getComponent<BoxCollider>()->setEnabled(false); }},
        {"deactivated", [](World&, GameObject& g) { g.setActive(false); }},
        {"destroyed in the same frame", [](World& w, GameObject& g) { w.destroy(&g); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [gate, ball] = gateAndBall(0.0f); // the ball starts inside the gate
        // Acts before the first step, so the overlap has not been seen yet: there is no Enter, and
        // so no Exit to match it either.
        c.act(world, *gate);
        steps(3);
        EXPECT_EQ(take(), Events{});
        world.destroyImmediate(ball);
        // The second argument lets find() return an inactive object, which the deactivated case
        // needs. In the destroyed case nothing is found and nothing is left to remove.
        if (world.find("Gate", true)) world.destroyImmediate(world.find("Gate", true));
    }
}

TEST_F(PhysicsTest, WhenATouchingColliderStopsBeingLiveOnlyTheOtherSideGetsAnExit) {
    struct Case {
        const char* what;
        std::function<void(World&, GameObject& gate, GameObject& ball)> act;
        Events expected;
    };
    // The side that stops being live hears nothing more, so a single Exit goes to the other one.
    // Taking the body away is different: both colliders stay live and only the pair can no longer
    // meet, so both hear the Exit, the gate first.
    const Case cases[] = {
        {"gate collider disabled", [](World&, GameObject& g, GameObject&) { g.getComponent<BoxCollider>()->setEnabled(false); },
         {"Ball:TriggerExit:Gate"}},
        {"gate deactivated", [](World&, GameObject& g, GameObject&) { g.setActive(false); }, {"Ball:TriggerExit:Gate"}},
        {"gate destroyed", [](World& w, GameObject& g, GameObject&) { w.destroy(&g); }, {"Ball:TriggerExit:Gate"}},
        {"ball collider disabled", [](World&, GameObject&, GameObject& b) { b.getComponent<SphereCollider>()->setEnabled(false); },
         {"Gate:TriggerExit:Ball"}},
        {"ball body removed, collider kept", [](World& w, GameObject&, GameObject& b) { w.destroy(b.getComponent<Rigidbody>()); },
         {"Gate:TriggerExit:Ball", "Ball:TriggerExit:Gate"}}, // a static ball no longer meets a static gate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [gate, ball] = gateAndBall(0.0f);
        steps(1);
        ASSERT_EQ(take(), (Events{"Gate:TriggerEnter:Ball", "Ball:TriggerEnter:Gate"}));
        c.act(world, *gate, *ball);
        steps(1);
        EXPECT_EQ(take(), c.expected);
        steps(5);
        EXPECT_EQ(take(), Events{}) << "one Exit only";
        world.destroyImmediate(ball);
        if (GameObject* g = world.find("Gate", true)) world.destroyImmediate(g);
        take();
    }
}

TEST_F(PhysicsTest, AColliderDisabledInsideACallbackRaisesNoFurtherEvents) {
    // The gate's side is told first; here it switches the ball's collider off at once.
    auto [gate, ball] = gateAndBall(0.0f);
    gate->getComponent<EventLog>()->afterTriggerEnter = [](Collider& other) { other.setEnabled(false); };
    // Whether a collider is live is looked at again before the second side is told: the touch was
    // found in this step, but the ball's collider is off by the time its turn comes.
    steps(1);
    EXPECT_EQ(take(), Events{"Gate:TriggerEnter:Ball"}) << "the ball's side hears nothing";
    steps(1);
    EXPECT_EQ(take(), Events{"Gate:TriggerExit:Ball"}) << "the gate, which heard the Enter, hears the Exit";

    // A prop switching itself off as the player touches it (the smash) leaves the player one Exit.
    world.destroyImmediate(ball);
    world.destroyImmediate(gate);
    auto [gate2, ball2] = gateAndBall(0.0f);
    // Here the ball's side, told second, switches off the gate's collider. Both Enters are already
    // out, so what is left is one Exit for the ball and none for the gate.
    ball2->getComponent<EventLog>()->afterTriggerEnter = [](Collider& other) { other.setEnabled(false); };
    steps(2);
    EXPECT_EQ(take(), (Events{"Gate:TriggerEnter:Ball", "Ball:TriggerEnter:Gate", "Ball:TriggerExit:Gate"}));
}

TEST_F(PhysicsTest, ADynamicBodyComesToRestOnTheGround) {
    struct Case {
        const char* what;
        std::function<GameObject*(World&)> make;
        float restY;
    };
    // restY is half the height in world units: the scaled box gives 1 x 0.5 / 2 = 0.25, and the
    // capsule's height counts its round ends, so 1.6 / 2 = 0.8. The capsule's rotation is frozen
    // because it could tip over otherwise and come to rest on its side, at its radius of 0.3.
    const Case cases[] = {
        {"unit box", [](World& w) { return makeBox(w, "Crate", {0, 2, 0}, {1, 1, 1}, 1.0f); }, 0.5f},
        {"scaled box", [](World& w) {
             GameObject* o = makeBox(w, "Crate", {0, 2, 0}, {1, 1, 1}, 5.0f);
             o->transform().setLocalScale({2, 0.5f, 2});
             return o;
         }, 0.25f},
        {"sphere", [](World& w) { return makeBall(w, "Crate", {0, 2, 0}, 0.5f, true); }, 0.5f},
        {"upright capsule", [](World& w) {
             GameObject* o = w.createObject("Crate");
             o->transform().setPosition({0, 3, 0});
             auto* capsule = o->addComponent<CapsuleCollider>();
             capsule->radius = 0.3f;
             capsule->height = 1.6f;
             o->addComponent<Rigidbody>()->setConstraints(RigidbodyConstraints::FreezeRotation);
             return o;
         }, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* floor = ground();
        floor->addComponent<EventLog>();
        GameObject* crate = c.make(world);
        auto* log = crate->addComponent<EventLog>();
        seconds(2.0f);
        EXPECT_NEAR(crate->transform().position().y, c.restY, 0.01f);
        EXPECT_LT(glm::length(crate->getComponent<Rigidbody>()->velocity()), 0.05f);
        // One Enter per side in two seconds: the contact that goes on while the crate lies there
        // is not reported again, and a bounce reported as a break would show up here as an Exit.
        EXPECT_EQ(take(), (Events{"Ground:CollisionEnter:Crate", "Crate:CollisionEnter:Ground"}));
        ASSERT_TRUE(log->firstEnter);
        const Collision& hit = *log->firstEnter;
        EXPECT_FALSE(hit.rigidbody) << "the ground is static";
        EXPECT_EQ(hit.collider.get(), floor->getComponent<BoxCollider>());
        EXPECT_EQ(hit.gameObject().tag(), "Ground");
        ASSERT_FALSE(hit.contacts.empty());
        EXPECT_GT(hit.contacts[0].normal.y, 0.99f) << "the normal points at the receiver";
        EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.12f) << "on the floor, give or take one step's fall";
        // The relative velocity is the other side's minus the receiver's. The unit box falls 1.5 m
        // and lands at about 5.4 m/s, so for the crate the ground moves at +5.4.
        EXPECT_GT(hit.relativeVelocity.y, 1.0f) << "the ground comes up at the falling crate";
        const Collision& seenByGround = *floor->getComponent<EventLog>()->firstEnter;
        EXPECT_EQ(seenByGround.rigidbody.get(), crate->getComponent<Rigidbody>());
        EXPECT_LT(seenByGround.contacts[0].normal.y, -0.99f);
        world.destroyImmediate(crate);
        world.destroyImmediate(floor);
        take();
    }
}

TEST_F(PhysicsTest, ShapeSizeScaleAndParentChangesAfterPlacementAreFollowed) {
    ground();
    GameObject* crate = makeBox(world, "Crate", {0, 2, 0}, {1, 1, 1}, 1.0f);
    seconds(1.5f);
    ASSERT_NEAR(crate->transform().position().y, 0.5f, 0.01f);
    // The taller box starts half a metre deep in the floor, since its centre is still at 0.5, and
    // has to be pushed out to 1. Halving the scale afterwards gives 2 x 0.5 / 2 = 0.5 again.
    crate->getComponent<BoxCollider>()->size = {1, 2, 1};
    seconds(1.5f);
    EXPECT_NEAR(crate->transform().position().y, 1.0f, 0.02f) << "a bigger box stands taller";
    crate->transform().setLocalScale({1, 0.5f, 1});
    seconds(1.5f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f) << "and shrinks with its scale";

    // A static collider moved under a moving body becomes part of it: it meets a static trigger.
    auto [gate, ball] = gateAndBall(-4.0f);
    GameObject* wing = makeBox(world, "Wing", {20, 5, 0}, {0.5f, 0.5f, 0.5f}, 0.0f);
    steps(2);
    // The wing has been static geometry for two steps, and a static collider does not meet a
    // static trigger. An event between wing and gate therefore proves that the new parent made it
    // part of the ball's body.
    wing->transform().setParent(&ball->transform(), false);
    wing->transform().setLocalPosition({0, 0, 0});
    ball->getComponent<Rigidbody>()->setVelocity({5, 0, 0});
    seconds(2.0f);
    const Events events = take();
    EXPECT_NE(std::find(events.begin(), events.end(), "Gate:TriggerEnter:Wing"), events.end());
}

TEST_F(PhysicsTest, ARestingBodyFallsAsleepAndWakesWhenPushed) {
    ground();
    GameObject* crate = makeBox(world, "Crate", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    auto* rb = crate->getComponent<Rigidbody>();
    seconds(3.0f);
    // Three seconds are enough for the resting body to be put to sleep. addForce has to wake it in
    // the call itself, or the push could be lost on a body that is not being simulated.
    EXPECT_TRUE(rb->isSleeping());
    rb->addForce({0, 5, 0}, ForceMode::VelocityChange);
    EXPECT_FALSE(rb->isSleeping());
    steps(5);
    EXPECT_GT(crate->transform().position().y, 0.9f);
    seconds(4.0f);
    rb->wakeUp();
    EXPECT_FALSE(rb->isSleeping());
    rb->sleep();
    EXPECT_TRUE(rb->isSleeping());
}

TEST_F(PhysicsTest, AStackOfCratesStandsStill) {
    ground();
    std::vector<GameObject*> crates;
    // The crates start 1.01 m apart, leaving a 1 cm gap between neighbours; the top one settles
    // from 3.53 to 3.5. The heights catch a stack that sinks into itself, the sideways check one
    // that creeps or leans.
    for (int i = 0; i < 4; ++i)
        crates.push_back(makeBox(world, "Crate" + std::to_string(i), {0, 0.5f + 1.01f * i, 0}, {1, 1, 1}, 20.0f));
    seconds(4.0f);
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 p = crates[static_cast<size_t>(i)]->transform().position();
        EXPECT_NEAR(p.y, 0.5f + i, 0.03f) << "crate " << i;
        EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), 0.0f, 0.01f) << "crate " << i;
    }
}

TEST_F(PhysicsTest, FastSmallBodiesDoNotPassThroughThinWalls) {
    // A 0.2 m ball against a 5 cm wall, from just under its radius a step to thirty times that.
    for (float speed : {4.5f, 12.0f, 30.0f, 150.0f}) {
        // At 4.5 m/s the ball moves 0.09 m a step, under its 0.1 m radius; at 150 m/s it moves 3
        // m, so it could be before the wall in one step and beyond it in the next without ever
        // overlapping it. In the one second run here even the slowest would reach x = 4.5 if
        // nothing stopped it.
        SCOPED_TRACE("speed " + std::to_string(speed));
        World w;
        makeBox(w, "Wall", {2, 0, 0}, {0.05f, 4, 4}, 0.0f);
        GameObject* ball = makeBall(w, "Ball", {0, 0, 0}, 0.1f, false);
        ball->getComponent<Rigidbody>()->setVelocity({speed, 0, 0});
        for (int i = 0; i < 50; ++i) w.frame(kStep);
        EXPECT_LT(ball->transform().position().x, 2.0f);
    }
}

TEST_F(PhysicsTest, MovePositionIntoAWallStopsAtTheWall) {
    ground();
    makeBox(world, "Wall", {3, 2, 0}, {1, 4, 10}, 0.0f); // its face is at x = 2.5
    GameObject* goat = world.createObject("Goat");
    goat->transform().setPosition({0, 1.0f, 0});
    auto* capsule = goat->addComponent<CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = 2.0f;
    auto* rb = goat->addComponent<Rigidbody>();
    rb->setMass(20);
    rb->setConstraints(RigidbodyConstraints::FreezeRotation);
    auto* walker = goat->addComponent<Walker>();
    // 8 m/s for 10 steps is 1.6 m, still short of the wall. The capsule's 0.5 m radius against the
    // face at 2.5 gives the final x of 2.0.
    walker->speed = {8, 0, 0};
    steps(10);
    EXPECT_NEAR(goat->transform().position().x, 8 * 10 * kStep, 0.08f) << "runs at its speed until the wall";
    seconds(2.0f);
    EXPECT_NEAR(goat->transform().position().x, 2.0f, 0.03f);
    EXPECT_LT(walker->furthestX, 2.05f) << "never pushed into the wall";
    EXPECT_NEAR(goat->transform().position().y, 1.0f, 0.02f) << "still standing on the ground";
    walker->speed = {0, 0, 0};
    steps(10);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 0.05f) << "no bounce back once the push stops";
    EXPECT_NEAR(goat->transform().position().x, 2.0f, 0.03f);

    // A jump impulse still works while walking: the move only adds to the body's own velocity.
    walker->speed = {-8, 0, 0};
    // 100 N s on 20 kg is 5 m/s upwards. In the 0.2 s that follow the goat rises by roughly 0.8 m
    // while it walks back 1.6 m, to about x = 0.4, so neither movement cancels the other.
    rb->addForce({0, 20 * 5.0f, 0}, ForceMode::Impulse);
    steps(10);
    EXPECT_GT(goat->transform().position().y, 1.4f);
    EXPECT_LT(goat->transform().position().x, 1.0f);
}

TEST_F(PhysicsTest, KinematicBodiesFollowTheirTransformPushDynamicOnesAndOnlyTriggerAgainstStatic) {
    ground();
    makeBox(world, "Wall", {6, 1, 0}, {1, 2, 4}, 0.0f)->addComponent<EventLog>();
    GameObject* gate = makeBox(world, "Gate", {9, 1, 0}, {1, 2, 4}, 0.0f);
    gate->getComponent<BoxCollider>()->isTrigger = true;
    gate->addComponent<EventLog>();
    GameObject* crate = makeBox(world, "Crate", {2, 0.5f, 0}, {1, 1, 1}, 1.0f);
    crate->addComponent<EventLog>();
    GameObject* pusher = makeBox(world, "Pusher", {0, 0.6f, 0}, {1, 1, 1}, 1.0f);
    auto* rb = pusher->getComponent<Rigidbody>();
    rb->setKinematic(true);
    pusher->addComponent<EventLog>();
    steps(1);
    rb->movePosition({0.1f, 0.6f, 0});
    steps(1);
    EXPECT_FLOAT_EQ(pusher->transform().position().x, 0.1f) << "a kinematic body reaches its target";
    // Drive it along x through the crate, the wall and the gate.
    for (int i = 0; i < 100; ++i) {
        // Written to the transform instead of through movePosition, as a kinematic body has to
        // follow either. The last position is 0.1 + 10 = 10.1, beyond the gate, whose far side is
        // at 9.5. The wall stops the crate but not the pusher.
        pusher->transform().setPosition({0.1f + 0.1f * static_cast<float>(i + 1), 0.6f, 0});
        steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().y, 0.6f, 1e-6f) << "contacts never move a kinematic body";
    EXPECT_GT(crate->transform().position().x, 4.0f) << "the crate was pushed up to the wall";
    const Events events = take();
    // Looks for presence and not for order or count, since the crate may lose and regain contact
    // while it is being pushed.
    auto has = [&](const std::string& e) { return std::find(events.begin(), events.end(), e) != events.end(); };
    EXPECT_TRUE(has("Pusher:CollisionEnter:Crate"));
    EXPECT_TRUE(has("Crate:CollisionEnter:Pusher"));
    EXPECT_FALSE(has("Pusher:CollisionEnter:Wall")) << "kinematic against static: no collision";
    EXPECT_TRUE(has("Gate:TriggerEnter:Pusher"));
    EXPECT_TRUE(has("Pusher:TriggerEnter:Gate"));

    // Switching it to dynamic lets it fall onto the ground; switching back holds it again.
    pusher->transform().setPosition({-5, 3, 0});
    rb->setKinematic(false);
    seconds(1.5f);
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 0.01f);
    rb->setKinematic(true);
    pusher->transform().setPosition({-5, 3, 0});
    seconds(0.5f);
    EXPECT_FLOAT_EQ(pusher->transform().position().y, 3.0f);
}

TEST_F(PhysicsTest, ARemovedRigidbodyStopsMovingAndANewOneMovesAgain) {
    GameObject* toy = makeBox(world, "Toy", {0, 5, 0}, {1, 1, 1}, 1.0f);
    seconds(0.2f);
    EXPECT_LT(toy->transform().position().y, 5.0f);
    world.destroy(toy->getComponent<Rigidbody>());
    steps(1);
    const float y = toy->transform().position().y;
    steps(20);
    EXPECT_FLOAT_EQ(toy->transform().position().y, y) << "without its body the toy is static geometry";
    EXPECT_EQ(physics().bodyCount(), 0u);

    // Its collider stays as static geometry: a ball dropped on it lands on it.
    GameObject* ball = makeBall(world, "Ball", {0, y + 3, 0}, 0.25f, true);
    seconds(2.0f);
    EXPECT_NEAR(ball->transform().position().y, y + 0.5f + 0.25f, 0.02f);
    world.destroyImmediate(ball);

    // Given back on drop: a new body is built around the same collider and falls again.
    auto* rb = toy->addComponent<Rigidbody>();
    // Pushed right after being added, before any step, so the new body must take the velocity at
    // once. 3 m/s for half a second is 1.5 m along z.
    rb->addForce({0, 0, 3}, ForceMode::VelocityChange);
    seconds(0.5f);
    EXPECT_LT(toy->transform().position().y, y - 0.5f);
    EXPECT_GT(toy->transform().position().z, 1.0f);
}

TEST_F(PhysicsTest, EventsReachTheBodysObjectWhenTheColliderIsOnAChild) {
    GameObject* floor = ground();
    floor->addComponent<EventLog>();
    GameObject* baby = world.createObject("Baby");
    baby->transform().setPosition({0, 2, 0});
    baby->setTag("ExtraBaby");
    baby->addComponent<Rigidbody>()->setConstraints(RigidbodyConstraints::FreezeRotation);
    baby->addComponent<EventLog>();
    GameObject* feet = world.createObject("Feet", &baby->transform());
    // The box's underside is 0.5 + 0.1 = 0.6 m below the baby's origin, so that is the height at
    // which the origin comes to rest.
    feet->transform().setLocalPosition({0, -0.5f, 0});
    feet->addComponent<BoxCollider>()->size = {1, 0.2f, 1};
    feet->addComponent<EventLog>();
    GameObject* head = world.createObject("Head", &baby->transform());
    head->transform().setLocalPosition({0, 1.5f, 0});
    head->addComponent<SphereCollider>()->radius = 0.3f;
    seconds(2.0f);
    EXPECT_NEAR(baby->transform().position().y, 0.6f, 0.01f) << "the body rests on its child's box";
    // The ground hears one Enter, under the name of the body's object. On the other side the
    // collider's own object is told first and the body's object after it. The head's sphere
    // touches nothing and adds no event.
    EXPECT_EQ(take(), (Events{"Ground:CollisionEnter:Baby", "Feet:CollisionEnter:Ground", "Baby:CollisionEnter:Ground"}));
    const Collision& seenByGround = *floor->getComponent<EventLog>()->firstEnter;
    EXPECT_EQ(seenByGround.collider.get(), feet->getComponent<BoxCollider>()) << "the child that touched";
    EXPECT_EQ(seenByGround.rigidbody.get(), baby->getComponent<Rigidbody>());
    EXPECT_EQ(seenByGround.transform().root().gameObject().tag(), "ExtraBaby");
    EXPECT_EQ(feet->getComponent<BoxCollider>()->attachedRigidbody(), baby->getComponent<Rigidbody>());
}

TEST_F(PhysicsTest, ATriggerOnAMovingBodySensesStaticPropsAndNeverItsOwnBody) {
    GameObject* prop = makeBox(world, "Prop", {4, 0, 0}, {1, 1, 1}, 0.0f);
    prop->setTag("Destroyable");
    prop->addComponent<EventLog>();
    GameObject* player = makeBall(world, "Player", {0, 0, 0}, 0.5f, false);
    player->addComponent<EventLog>();
    GameObject* shield = world.createObject("Shield", &player->transform());
    shield->addComponent<SphereCollider>()->radius = 1.0f;
    shield->getComponent<SphereCollider>()->isTrigger = true;
    shield->addComponent<EventLog>();
    std::string sensedTag;
    // The shield's 1 m radius meets the prop's face at 3.5 when the player is at x = 2.5, half a
    // metre before the solid ball would. Disabling the prop at that moment lets the player go on
    // to about x = 4.
    shield->getComponent<EventLog>()->afterTriggerEnter = [&](Collider& other) {
        sensedTag = other.tag();
        other.setEnabled(false); // the smash: a prop counts once
    };
    player->getComponent<Rigidbody>()->setVelocity({4, 0, 0});
    seconds(1.0f);
    EXPECT_EQ(sensedTag, "Destroyable");
    // The player still hears its Enter although the shield has just disabled the prop, as both are
    // on the same side of the touch. The prop is no longer live after that and gets no Exit. The
    // player's ball lies inside the shield from the start, yet no event comes of it.
    EXPECT_EQ(take(), (Events{"Prop:TriggerEnter:Shield", "Shield:TriggerEnter:Prop", "Player:TriggerEnter:Prop",
                              "Shield:TriggerExit:Prop", "Player:TriggerExit:Prop"}));
    EXPECT_GT(player->transform().position().x, 3.9f) << "the disabled prop no longer blocks the way";
}

TEST_F(PhysicsTest, TwoTriggersMeetWhenOneMovesWithABodyAndATouchCountsAsItsTaggedOwner) {
    // A character: a tagged body with an untagged shield volume and a tagged item held in its hand.
    GameObject* player = makeBall(world, "Player", {0, 0, 0}, 0.3f, false);
    player->setTag("Player");
    GameObject* shield = world.createObject("Shield", &player->transform());
    shield->addComponent<SphereCollider>()->isTrigger = true;
    GameObject* gun = world.createObject("Gun", &player->transform());
    gun->setTag("Collectible");
    gun->addComponent<SphereCollider>()->isTrigger = true;
    gun->getComponent<SphereCollider>()->radius = 0.2f;
    // A static pickup volume ahead of it, and a static trigger next to another static one.
    GameObject* pickup = makeBox(world, "Pickup", {3, 0, 0}, {1, 1, 1}, 0.0f);
    pickup->getComponent<BoxCollider>()->isTrigger = true;
    std::vector<std::string> owners;
    pickup->addComponent<EventLog>()->afterTriggerEnter = [&](Collider& other) {
        owners.push_back(other.gameObject().name() + ">" + other.owner().tag());
    };
    GameObject* zone = makeBox(world, "Zone", {3, 5, 0}, {1, 1, 1}, 0.0f);
    zone->getComponent<BoxCollider>()->isTrigger = true;
    zone->addComponent<EventLog>();
    makeBox(world, "Sensor", {3, 5, 0}, {1, 1, 1}, 0.0f)->getComponent<BoxCollider>()->isTrigger = true;
    // Another moving body's trigger alongside the character: two moving triggers never meet.
    GameObject* escort = makeBall(world, "Escort", {0, 0, 0}, 1.5f, false);
    escort->getComponent<SphereCollider>()->isTrigger = true;
    escort->addComponent<EventLog>();

    player->getComponent<Rigidbody>()->setVelocity({4, 0, 0});
    escort->getComponent<Rigidbody>()->setVelocity({4, 0, 0});
    seconds(1.0f);
    std::sort(owners.begin(), owners.end());
    EXPECT_EQ(owners, (std::vector<std::string>{"Escort>Untagged", "Gun>Collectible", "Player>Player", "Shield>Player"}))
        << "an untagged part counts as its body's object, a tagged one as itself";
    const Events events = take();
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("Zone:", 0) == 0; }), 0)
        << "two static triggers never meet";
    // The escort and the character start in the same place and move alike, so they overlap
    // throughout. The escort's trigger finds the player's solid ball and neither of the two
    // triggers it carries. e is compared with a std::string because two char pointers would be
    // compared by address.
    for (const char* e : {"Escort:TriggerEnter:Shield", "Escort:TriggerEnter:Gun", "Escort:TriggerEnter:Player"})
        EXPECT_EQ(std::count(events.begin(), events.end(), e), e == std::string("Escort:TriggerEnter:Player") ? 1 : 0) << e;
    EXPECT_EQ(&zone->getComponent<BoxCollider>()->owner(), zone) << "a static collider stands for itself";
}

TEST_F(PhysicsTest, QueriesHonourLayersAndTriggers) {
    GameObject* floor = ground();
    floor->setLayer(9);
    GameObject* zone = makeBox(world, "Zone", {0, 2, 0}, {2, 2, 2}, 0.0f);
    zone->getComponent<BoxCollider>()->isTrigger = true;

    // The direction is not of unit length, yet the distance comes back as 10 m, so it is measured
    // in world units and not in multiples of the direction. The trigger zone from y = 1 to 3 is in
    // the way and skipped.
    auto hit = physics().raycast({0, 10, 0}, {0, -2, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, floor->getComponent<BoxCollider>()) << "triggers are skipped by default";
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit->distance, 10.0f, 1e-3f);
    EXPECT_GT(hit->normal.y, 0.99f);
    hit = physics().raycast({0, 10, 0}, {0, -1, 0}, 100.0f, PhysicsWorld::kAllLayers, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, zone->getComponent<BoxCollider>());
    EXPECT_FALSE(physics().raycast({0, 10, 0}, {0, -1, 0}, 100.0f, ~(1u << 9)));
    EXPECT_FALSE(physics().raycast({0, 10, 0}, {0, -1, 0}, 5.0f)) << "out of reach";
    Log::clearHistory();
    EXPECT_FALSE(physics().raycast({0, 10, 0}, {0, 0, 0}));
    EXPECT_TRUE(Log::historyContains("non-zero direction"));

    // The sphere covers y 0.7 to 1.7: it reaches the zone, which starts at 1, and not the floor at
    // 0. With triggers off it finds nothing, with them on the zone alone.
    EXPECT_EQ(physics().overlapSphere({0, 1.2f, 0}, 0.5f), std::vector<Collider*>{});
    EXPECT_EQ(physics().overlapSphere({0, 1.2f, 0}, 0.5f, PhysicsWorld::kAllLayers, true),
              std::vector<Collider*>{zone->getComponent<BoxCollider>()});
    EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 1.5f, PhysicsWorld::kAllLayers, true).size(), 2u);
    EXPECT_FALSE(physics().debugLines().empty());

    // A box on a layer that does not meet the floor's falls through it.
    physics().setLayerCollision(8, 9, false);
    EXPECT_FALSE(physics().layersCollide(9, 8));
    GameObject* ghost = makeBox(world, "Ghost", {5, 1, 0}, {1, 1, 1}, 1.0f);
    ghost->setLayer(8);
    // Keeps its default layer and lands, which shows that the ghost's fall is due to the layer
    // pair and not to a floor that holds nothing.
    GameObject* crate = makeBox(world, "Crate", {-5, 1, 0}, {1, 1, 1}, 1.0f);
    seconds(1.0f);
    EXPECT_LT(ghost->transform().position().y, -1.0f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.01f);
}

TEST_F(PhysicsTest, RaycastEachAnswersEveryRayAsRaycastDoes) {
    ground()->setLayer(9);
    makeBox(world, "Zone", {0, 2, 0}, {2, 2, 2}, 0.0f)->getComponent<BoxCollider>()->isTrigger = true;
    makeBox(world, "Wall", {6, 1, 0}, {0.5f, 2, 6}, 0.0f)->setLayer(3);
    // A character: a body whose shape is a capsule on an offset child and a trigger ball on the root.
    GameObject* hero = world.createObject("Hero");
    hero->transform().setPosition({-4, 1, 0});
    hero->addComponent<Rigidbody>()->setKinematic(true);
    hero->addComponent<SphereCollider>()->isTrigger = true;
    GameObject* torso = world.createObject("Torso", &hero->transform());
    torso->transform().setLocalPosition({0, 0.2f, 0});
    torso->addComponent<CapsuleCollider>();
    steps(1);

    const std::vector<PhysicsWorld::Ray> rays = {
        {{0, 10, 0}, {0, -2, 0}, 100.0f},        // through the trigger onto the floor
        {{-4, 1.2f, 0}, {1, 0.3f, 0}, 20.0f},    // out of the character, on to the wall
        {{-10, 1.2f, 0}, {1, 0, 0}, 30.0f},      // through the character from outside
        {{0, 0, -10}, {0, 0, 1}, 20.0f},         // along the floor's top face
        {{5.75f, 1, -10}, {0, 0, 1}, 20.0f},     // along the wall's side
        {{0, 10, 0}, {0, -1, 0}, 5.0f},          // out of reach
        {{0, 10, 0}, {0, 1, 0}, 100.0f},         // into the sky
        {{0, 10, 0}, {0, 0, 0}, 100.0f},         // no direction
    };
    const std::pair<uint32_t, bool> filters[] = {
        {PhysicsWorld::kAllLayers, false}, {PhysicsWorld::kAllLayers, true}, {~(1u << 9), false}, {1u << 3, true}};
    // Single raycasts are the reference. Results are compared with == and not within a tolerance,
    // so the batch has to reach the same floats, and an answer must stand at the index of its ray.
    // A miss keeps its place as an empty entry.
    for (const auto& [mask, triggers] : filters) {
        const auto each = physics().raycastEach(rays, mask, triggers);
        ASSERT_EQ(each.size(), rays.size());
        for (size_t i = 0; i < rays.size(); ++i) {
            SCOPED_TRACE("ray " + std::to_string(i) + " mask " + std::to_string(mask) + (triggers ? " with triggers" : ""));
            const auto one = physics().raycast(rays[i].origin, rays[i].direction, rays[i].maxDistance, mask, triggers);
            ASSERT_EQ(each[i].has_value(), one.has_value());
            if (!one) continue;
            EXPECT_EQ(each[i]->collider, one->collider);
            EXPECT_EQ(each[i]->distance, one->distance);
            EXPECT_EQ(each[i]->point, one->point);
            EXPECT_EQ(each[i]->normal, one->normal);
        }
    }
    EXPECT_TRUE(physics().raycastEach({}).empty());
}

TEST_F(PhysicsTest, SettingTheTransformTeleportsADynamicBody) {
    ground();
    GameObject* crate = makeBox(world, "Crate", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    seconds(0.5f);
    crate->transform().setPosition({4, 0.5f, -2});
    steps(1);
    EXPECT_NEAR(crate->transform().position().x, 4.0f, 2e-3f);
    EXPECT_NEAR(crate->transform().position().z, -2.0f, 2e-3f);
    // Body and transform must agree after the jump; a body that kept its old place would put the
    // crate back there on a later step.
    EXPECT_NEAR(crate->getComponent<Rigidbody>()->position().x, crate->transform().position().x, 1e-6f);
}

TEST_F(PhysicsTest, RegisteredTypesCarryTheirFieldsAndMethods) {
    registerPhysicsComponents();
    registerPhysicsComponents();
    auto& registry = ComponentRegistry::instance();
    for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider"})
        EXPECT_NE(registry.find(name), nullptr) << name;
    GameObject* o = world.createObject("Crate");
    // The registry creates the component by name and addComponent attaches it. The cast holds
    // because the type asked for is Rigidbody. Arguments reach a bound method as text, so true is
    // passed as a string below.
    auto* rb = static_cast<Rigidbody*>(o->addComponent(registry.find("Rigidbody")->create()));
    const MethodBinding* kinematic = registry.findMethod(*registry.find("Rigidbody"), "SetKinematic");
    ASSERT_NE(kinematic, nullptr);
    kinematic->call(*rb, "true");
    EXPECT_TRUE(rb->isKinematic());
    Log::clearHistory();
    // A negative mass is refused: the default of 1 stays and the log says so.
    rb->setMass(-1);
    EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
    EXPECT_TRUE(Log::historyContains("mass"));
    auto fields = listFields(*rb);
    EXPECT_NE(std::find_if(fields.begin(), fields.end(), [](auto& f) { return f.first == "velocity"; }), fields.end());
}

uint64_t runPile(uint64_t seed, int frames) {
    World world;
    // Seeded before the first draw, so the random positions, masses and angles follow from the
    // seed. Every third object is a ball and draws no mass; one draw more or fewer would shift the
    // values of what follows.
    Random::seed(seed);
    makeBox(world, "Ground", {0, -0.5f, 0}, {40, 1, 40}, 0.0f);
    for (int i = 0; i < 40; ++i) {
        const glm::vec3 at(Random::range(-2.0f, 2.0f), 1.0f + 0.6f * static_cast<float>(i), Random::range(-2.0f, 2.0f));
        GameObject* o = i % 3 == 0 ? makeBall(world, "Ball", at, 0.3f, true)
                                   : makeBox(world, "Box", at, {0.6f, 0.4f, 0.8f}, Random::range(0.5f, 3.0f));
        o->transform().setEulerAngles({Random::range(0.0f, 90.0f), Random::range(0.0f, 90.0f), 0});
    }
    // Frames of 1/60 s are shorter than the 0.02 s step, so frames and steps do not match one to
    // one here as they do in steps().
    for (int i = 0; i < frames; ++i) world.frame(1.0f / 60.0f);
    return world.system<PhysicsWorld>().stateHash();
}

TEST(PhysicsDeterminismTest, TheSameSceneAndSeedGiveTheSameStateHash) {
    // Hashes are compared within one run of the tests, not with a stored number. The last two
    // checks make sure that the hash tells states apart: another seed or one frame less must
    // change it.
    const uint64_t first = runPile(7, 150);
    EXPECT_EQ(runPile(7, 150), first);
    EXPECT_NE(runPile(8, 150), first);
    EXPECT_NE(runPile(7, 149), first);
}

} // namespace
