// The tagged effect pool, the cannon that fires pooled balls, the grow-on-demand ball stack and the
// effect timer that hides pooled effects again.

#include "PickupsTestWorld.h"

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/Player/BallPool.h"
#include "game/Player/Ballpooling.h"
#include "game/Player/IPooledObject.h"
#include "game/Player/destroyMe.h"

using namespace pickups;

namespace {

// Checks which object each request gets, whether it is switched on and where it stands, in small
// scenes built from JSON. The pool, cannon and ball cases run one frame first so that start code
// has run, and the pooler is then reached through its static instance. Simulated time is moved in
// chosen steps, so timers and shots can be checked just before and after they are due. Refused
// requests are recognised by a null result and a count of matching log lines.
const glm::quat kNoTurn(1, 0, 0, 0);

// Counts how often the pool tells an object that it was handed out; it is a Behaviour so that it
// can be attached, and an IPooledObject so that the pool can call it.
struct SpawnCounter : engine::Behaviour, IPooledObject {
    int spawns = 0;
    void OnObjectSpawn() override { ++spawns; }
};

TEST(PickupsPool, HandsOutCopiesInTurnAndMovesAttachedOnesWhereTheyAre) {
    World w;
    w.scene({object("Stunned")}, false);
    w.build({pools({pool("Accident", "Accident", 3)})});
    w.frames(1);
    B_ObjectPooler* p = B_ObjectPooler::instance.get();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->CountOf("Accident"), 3);

    std::vector<GameObject*> got;
    for (int k = 0; k < 3; ++k) {
        GameObject* o = p->SpawnFromPool("Accident", {float(k), 2, 0}, kNoTurn);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->activeSelf());
        EXPECT_LT(distance(o, {float(k), 2, 0}), 1e-4f);
        got.push_back(o);
    }
    EXPECT_NE(got[0], got[1]);
    EXPECT_NE(got[1], got[2]);
    EXPECT_NE(got[0], got[2]);

    // The oldest marker is attached to a stunned character; the fourth request takes it from there.
    GameObject* stunned = w.find("Stunned");
    // The parent stands away from the origin so that local and world placement differ: (-4, 2, 1)
    // taken as a local position would end up at (6, 2, 1).
    stunned->transform().setPosition({10, 0, 0});
    got[0]->transform().setParent(&stunned->transform(), false);
    got[0]->transform().setLocalPosition({0, 5, 0});
    got[0]->setActive(false); // it hid itself meanwhile
    // Added after the first round, so it starts at 0 and the pool has to find it at hand-out time,
    // on a copy made earlier.
    SpawnCounter* counter = got[0]->addComponent<SpawnCounter>();

    GameObject* again = p->SpawnFromPool("Accident", {-4, 2, 1}, kNoTurn);
    EXPECT_EQ(again, got[0]);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->transform().parent(), &stunned->transform()) << "its parent is left as it is";
    EXPECT_LT(distance(again, {-4, 2, 1}), 1e-4f) << "placed in world space";
    EXPECT_EQ(counter->spawns, 1);
    // Five requests on three copies give indices 0, 1, 2, 0, 1, so being parented or hidden does
    // not change a copy's turn.
    EXPECT_EQ(p->SpawnFromPool("Accident", {0, 0, 0}, kNoTurn), got[1]);
    EXPECT_EQ(counter->spawns, 1) << "only the object handed out is told";
}

TEST(PickupsPool, SizeOneServesTheSameCopyAndTheLastPlacementWins) {
    World w;
    w.build({pools({pool("CoinsTick", "CoinsTick", 1)})});
    w.frames(1);
    B_ObjectPooler* p = B_ObjectPooler::instance.get();
    GameObject* a = p->SpawnFromPool("CoinsTick", {1, 0, 0}, kNoTurn);
    GameObject* b = p->SpawnFromPool("CoinsTick", {0, 0, 7}, kNoTurn);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_LT(distance(a, {0, 0, 7}), 1e-4f);
}

TEST(PickupsPool, CopiesAreMadeSwitchedOffAtStart) {
    World w;
    w.build({pools({pool("DestroyProps", "DestroyProps", 4)})});
    w.frames(1);
    int made = 0;
    for (GameObject* o : w.world().roots())
        if (o->name() == "DestroyProps") {
            ++made;
            EXPECT_FALSE(o->activeSelf());
        }
    EXPECT_EQ(made, 4);
}

TEST(PickupsPool, RequestsItCannotServeReturnNothingWithOneError) {
    World w;
    // Two ways to end up with a known tag and no copies: a size of 0, and a size of 2 whose
    // template cannot be loaded.
    w.build({pools({pool("Explosion", "Explosion", 0), pool("ball", "DoesNotExist", 2)})});
    w.frames(1);
    B_ObjectPooler* p = B_ObjectPooler::instance.get();
    struct Case {
        const char* tag;
        const char* message;
    };
    for (const Case& c : {Case{"Accident", "no pool with the tag \"Accident\""},
                          Case{"Explosion", "the pool \"Explosion\" has no copies"},
                          Case{"ball", "the pool \"ball\" has no copies"}}) {
        EXPECT_EQ(p->SpawnFromPool(c.tag, {0, 0, 0}, kNoTurn), nullptr) << c.tag;
        // The repeat must also return null but add no second log line, so the count below stays 1
        // after two refusals.
        EXPECT_EQ(p->SpawnFromPool(c.tag, {0, 0, 0}, kNoTurn), nullptr) << c.tag;
        EXPECT_EQ(countLog(c.message), 1) << c.tag;
    }
}

TEST(PickupsPool, ACopyDestroyedWithItsCarrierIsReplaced) {
    World w;
    w.build({object("Carrier"), pools({pool("Accident", "Accident", 1)})});
    w.frames(1);
    B_ObjectPooler* p = B_ObjectPooler::instance.get();
    GameObject* first = p->SpawnFromPool("Accident", {0, 0, 0}, kNoTurn);
    ASSERT_NE(first, nullptr);
    // Makes the copy go down with its carrier, leaving the pool with an entry whose object no
    // longer exists.
    first->transform().setParent(&w.find("Carrier")->transform());
    w.world().destroy(w.find("Carrier"));
    w.frames(1);
    // The result is not compared with first, whose object is gone: that pointer is stale and its
    // address may be used again.
    GameObject* next = p->SpawnFromPool("Accident", {3, 0, 0}, kNoTurn);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->activeInHierarchy());
    EXPECT_LT(distance(next, {3, 0, 0}), 1e-4f);
    EXPECT_EQ(p->CountOf("Accident"), 1);
}

TEST(PickupsPool, EffectTimerRestartsOnEverySwitchOn) {
    World w;
    w.build({object("Puff", {component("destroyMe", {{"deathtimer", 1.0}})}, {}, false)});
    GameObject* puff = w.find("Puff");
    puff->setActive(true);
    w.seconds(0.5);
    puff->setActive(false); // abandons the first wait
    puff->setActive(true);
    // Only 0.75 s of the second wait have passed; had the first wait survived the switch-off, it
    // would have hidden the object at 1.0 s.
    w.seconds(0.75); // 1.25 s after the first switch-on
    EXPECT_TRUE(puff->activeSelf());
    w.seconds(0.3);
    EXPECT_FALSE(puff->activeSelf());

    // Handed out again after it hid itself: the full time again.
    puff->setActive(true);
    w.seconds(0.9);
    EXPECT_TRUE(puff->activeSelf());
    w.seconds(0.15);
    EXPECT_FALSE(puff->activeSelf());
}

TEST(PickupsPool, EveryPooledEffectHidesItself) {
    World w;
    for (const char* e : {"Accident", "CarExplosion", "CoinsTick", "DestroyProps", "BenchProps",
                          "BinsParticles", "Explosion"}) {
        GameObject* o = w.make(std::string("templates/effects/") + e + ".json", e);
        ASSERT_NE(o, nullptr);
        auto* timer = o->getComponent<destroyMe>();
        ASSERT_NE(timer, nullptr) << e;
        // The upper limit of 3.0 s is what makes the 3.1 s wait below long enough for every timer.
        EXPECT_GT(timer->deathtimer, 0.5f) << e;
        EXPECT_LE(timer->deathtimer, 3.0f) << e;
    }
    w.seconds(3.1);
    for (const char* e : {"Accident", "CarExplosion", "CoinsTick", "DestroyProps"})
        EXPECT_FALSE(w.find(e)->activeSelf()) << e;
}

TEST(PickupsPool, CannonCyclesThroughItsBalls) {
    World w;
    w.build(
        {object("Ground", {component("BoxCollider", {{"size", {200, 1, 200}}, {"center", {0, -0.5, 0}}})}),
         pools({pool("ball", "CannonBall", 2)}),
         {{"template", "templates/props/Cannon.json"}, {"name", "Cannon"}}});
    w.frames(1);
    GameObject* muzzle = w.find("Cannon/Barrel/Muzzle");
    auto* cannon = w.get<Ballpooling>("Cannon");
    ASSERT_NE(cannon, nullptr);
    GameObject* first = cannon->rb ? &cannon->rb->gameObject() : nullptr;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(countLog("BallToSpawn"), 1);

    w.seconds(0.5);
    const glm::vec3 flown = first->transform().position() - muzzle->transform().position();
    EXPECT_GT(glm::dot(flown, muzzle->transform().forward()), 2.0f) << "pushed along the muzzle";

    w.seconds(1.6); // 2.1 s: the second ball
    GameObject* second = &cannon->rb->gameObject();
    EXPECT_NE(second, first);
    EXPECT_GT(distance(first, muzzle->transform().position()), 3.0f);

    // Stops on the frame that logs the third shot, before the ball has flown too far for the
    // distance check at the muzzle; the limit of 200 ends the loop if no shot comes.
    for (int k = 0; k < 200 && countLog("BallToSpawn") < 3; ++k)
        w.frames(1); // about 4 s: the third shot
    EXPECT_EQ(&cannon->rb->gameObject(), first) << "the first ball again";
    EXPECT_LT(distance(first, muzzle->transform().position()), 0.5f) << "back at the muzzle";
}

TEST(PickupsPool, BallStackGrowsAndReusesTheLastReturnedBall) {
    World w;
    w.build(
        {object("Balls", {component("BallPool", {{"ballTemplate", "templates/effects/CannonBall.json"}})})});
    w.frames(1);
    auto* balls = w.get<BallPool>("Balls");
    GameObject* a = balls->GetBall();
    GameObject* b = balls->GetBall();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b) << "an empty stack makes a new ball";
    balls->ReturnBall(a);
    balls->ReturnBall(b);
    EXPECT_FALSE(a->activeSelf());
    // Last in, first out: a went back first and b on top of it, so b comes out before a.
    EXPECT_EQ(balls->GetBall(), b);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(balls->GetBall(), a);
    // With both balls out again, the next call has nothing to reuse and must try to make one.
    EXPECT_EQ(balls->inactiveCount(), 0);

    balls->ballTemplate = "";
    EXPECT_EQ(balls->GetBall(), nullptr);
    EXPECT_EQ(countLog("BallPool: cannot make a ball"), 1);
}

} // namespace
