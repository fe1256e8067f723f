// The extra babies' movement: roaming while the level runs, the remembered props, the toys they
// sense and carry, their nose, and the death routine's timings.

#include "EnemiesTestWorld.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Time.h"
#include "game/Enemies/ToysSmeller.h"
#include "game/GameSCripts/LateBound.h"

using namespace enemies;
using engine::GameObject;

namespace {

// The box is a trigger without a Rigidbody, so the toy stays where it is put and blocks nobody.
// The tag is what makes it a toy to the nose.
Json toy(const std::string& name, const std::string& tag, glm::vec3 p) {
    Json o = object(name, {component("BoxCollider", {{"size", {0.4, 0.4, 0.4}}, {"isTrigger", true}})});
    o["tag"] = tag;
    return at(o, p);
}

// Unlike a toy, the box is solid.
Json prop(const std::string& name, glm::vec3 p) {
    Json o = object(name, {component("BoxCollider", {{"size", {0.5, 0.5, 0.5}}})});
    o["tag"] = "Props";
    return at(o, p);
}

bool near(glm::vec3 a, glm::vec3 b, float d = 0.6f) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)) < d;
}

} // namespace

TEST(EnemiesMovement, IdleWhileTheLevelIsStoppedButAPathIsWalkedToTheEnd) {
    Level l;
    l.add(baby("Baby", {0, 0, 0}));
    auto* anim = l.comp<engine::Animator>("Look");
    l.running(true);
    l.frames(2);
    EXPECT_FALSE(anim->getBool("Idle"));

    // The path is given while the level still runs and stopped right after, so the walk below has
    // to finish a path begun before the stop.
    ASSERT_TRUE(l.agent("Baby")->setDestination({10, 0, 0}));
    l.running(false);
    l.frames(2);
    // Measured after two stopped frames, so the distance counts only walking done while the level
    // is stopped.
    const glm::vec3 from = l.pos("Baby");
    l.seconds(1.0);
    EXPECT_TRUE(anim->getBool("Idle"));
    EXPECT_FALSE(l.agent("Baby")->isStopped());
    EXPECT_GT(l.pos("Baby").x - from.x, 2.0f) << "the agent keeps walking its path";
    EXPECT_TRUE(near(l.agent("Baby")->destination(), {10, 0, 0})) << "no new point is chosen while stopped";
}

TEST(EnemiesMovement, RemembersEachPropOnceAndTakesTheNextOnlyAfterARandomPoint) {
    Level l;
    // The vase is 1.2 m from the baby and so already within reach when it is knocked over; the
    // bench is about 11.7 m away and has to be walked to.
    l.add(prop("Vase", {1.2f, 0.25f, 0}));
    l.add(prop("Bench", {-10, 0.25f, 6}));
    l.add(baby("Baby", {0, 0, 0}, 3.0f));
    auto* ai = l.comp<AIMovement>("Baby");
    GameObject* vase = l.find("Vase");
    GameObject* bench = l.find("Bench");
    ai->DestructibleSmell(vase);
    // Each prop is sensed twice in a row, yet dk must end with two entries, not four.
    ai->DestructibleSmell(vase);
    ai->DestructibleSmell(bench);
    ai->DestructibleSmell(bench);
    ASSERT_EQ(ai->dk.size(), 2u);
    EXPECT_TRUE(ai->desHunger());

    l.running(true);
    l.frames(1);
    EXPECT_TRUE(near(l.agent("Baby")->destination(), vase->transform().position())) << "the oldest prop first";

    vase->setActive(false); // knocked over, within 2 m of the baby
    l.frames(1);
    ASSERT_EQ(ai->dk.size(), 1u);
    // The finished prop leaves from the front, so dk works as a queue with the oldest prop first.
    EXPECT_EQ(ai->dk.front().get(), bench);
    const glm::vec3 roam = l.agent("Baby")->destination();
    EXPECT_FALSE(near(roam, bench->transform().position(), 2.0f)) << "a random point comes first";

    // The baby first has to walk to its random point, which is why the wait is as long as 15 s.
    const double t = l.until([&] { return near(l.agent("Baby")->destination(), bench->transform().position()); }, 15.0);
    EXPECT_GE(t, 0.0) << "the next remembered prop on the next arrival";
    // The bench is still standing, so the hunger for props stays on while the baby heads for it.
    EXPECT_TRUE(ai->desHunger());
}

TEST(EnemiesMovement, ToysSensedTwiceNewToysWhileCarryingAndVanishedToys) {
    Level l;
    l.add(toy("BallA", "Ball", {8, 0.2f, 0}));
    l.add(toy("GiftB", "Gift", {-8, 0.2f, 0}));
    l.add(baby("Baby", {0, 0, 0}));
    auto* ai = l.comp<AIMovement>("Baby");
    auto* agent = l.agent("Baby");
    l.running(true);
    GameObject* a = l.find("BallA");

    ai->PickupSmell(a);
    EXPECT_TRUE(ai->ToyHunger);
    // No frame has run since the call, so sensing a toy redirects the agent immediately.
    EXPECT_TRUE(near(agent->destination(), {8, 0, 0}));
    // Sent elsewhere on purpose: if the second sensing of BallA were acted on, the destination
    // would jump back to x = 8.
    agent->setDestination({0, 0, 6});
    ai->PickupSmell(a);
    EXPECT_TRUE(near(agent->destination(), {0, 0, 6})) << "the same toy again is ignored";

    ai->PickedUp(true, a);
    EXPECT_TRUE(near(agent->destination(), {15, 0, 15})) << "carrying home";
    ai->PickupSmell(l.find("GiftB"));
    // The new toy replaces the carried one in pk even though BallA has not been delivered yet.
    EXPECT_EQ(ai->pk.get(), l.find("GiftB"));
    EXPECT_TRUE(near(agent->destination(), {-8, 0, 0})) << "a new toy beats going home";

    // The toy goes before the baby gets there: it waits at that point, not roaming.
    l.world().destroy(l.find("GiftB"));
    l.seconds(4.0);
    // ToyHunger stays set after the toy is destroyed, and the unchanged destination shows that no
    // random point was taken in the meantime. It takes the PickedUp(false) below to end this
    // state.
    EXPECT_TRUE(ai->ToyHunger);
    EXPECT_TRUE(near(agent->destination(), {-8, 0, 0}));

    ai->PickedUp(false, nullptr); // delivered
    EXPECT_FALSE(ai->ToyHunger);
}

TEST(EnemiesMovement, TheNoseSortsByTagAndSensesTriggerToysWithinItsRadius) {
    struct Case {
        const char* tag;
        bool toy, prop;
    };
    const Case cases[] = {{"Ball", true, false},  {"Pumpkin", true, false},     {"Wood", true, false},
                          {"Car", true, false},   {"Crystal", true, false},     {"Bulb", true, false},
                          {"Cement", true, false}, {"Gift", true, false},       {"Destroyable", false, true},
                          {"Props", false, true}, {"Bins", false, true},        {"Player", false, false},
                          {"Untagged", false, false}};
    Level l;
    l.add(baby("Baby", {0, 0, 0}));
    auto* ai = l.comp<AIMovement>("Baby");
    auto* nose = l.comp<ToysSmeller>("Smeller");
    // pk, ToyHunger and dk are cleared before each tag, since a toy or prop left from the previous
    // one would make the next check pass or fail for the wrong reason.
    for (const Case& c : cases) {
        GameObject* o = l.world().createObject(std::string("Thing") + c.tag);
        o->setTag(c.tag);
        o->transform().setPosition({60, 0, 60}); // out of the nose's reach below
        ai->pk = nullptr;
        ai->ToyHunger = false;
        ai->dk.clear();
        nose->Smell(*o);
        // Both results are checked for each tag, so a toy must not also land in dk, and Player and
        // Untagged must leave both empty.
        EXPECT_EQ(ai->pk.get() == o, c.toy) << c.tag;
        EXPECT_EQ(!ai->dk.empty(), c.prop) << c.tag;
    }

    // Toys are triggers, which never meet the physics' other triggers: the nose looks around itself.
    ai->pk = nullptr;
    ai->ToyHunger = false;
    l.add(toy("FarBall", "Ball", {6, 0.2f, 0}));
    l.seconds(0.3);
    EXPECT_FALSE(ai->ToyHunger) << "6 m is beyond the 4 m nose";
    // A toy in the player's arms is not for the taking; one lying there is.
    GameObject* carried = l.add(toy("CarriedBall", "Ball", {2, 0.2f, 2}));
    Json carrier = at(object("Carrier"), {2, 0, 2});
    carrier["tag"] = "Player";
    // The carried ball is about 2.8 m from the baby and the near one about 2.5 m, both inside the
    // 4 m radius. Distance alone would allow either, so the parent tagged Player has to rule the
    // first one out.
    carried->transform().setParent(&l.add(carrier)->transform(), true);
    l.add(toy("NearBall", "Ball", {2.5f, 0.2f, 0}));
    l.seconds(0.3);
    EXPECT_EQ(ai->pk.get(), l.find("NearBall"));
    ai->pk = nullptr;
    // Handing the ball to Smell directly shows that the refusal sits in Smell itself and not only
    // in the search around the nose.
    nose->Smell(*carried);
    EXPECT_EQ(ai->pk.get(), nullptr);
}

TEST(EnemiesMovement, DeathShowsTheEffectCountsOnceDropsTheToyAndHidesTheBaby) {
    struct Case {
        bool carrying;
        double hiddenAt;
    };
    // Carrying a toy adds one more wait of 0.25 s, the one before the throw, so the baby is hidden
    // at 2.75 s instead of 2.5 s.
    for (const Case c : {Case{false, 2.5}, Case{true, 2.75}}) {
        SCOPED_TRACE(c.carrying ? "with a toy" : "without a toy");
        Level l;
        GameObject* baby = l.add(enemies::baby("Baby", {0, 0, 0}));
        auto* ai = l.comp<AIMovement>("Baby");
        GameObject* toy = nullptr;
        if (c.carrying) {
            toy = l.add(::toy("Ball", "Ball", {0, 1, 0}));
            toy->transform().setParent(&baby->transform(), true);
            // Written by name with the toy's scene path, which is Baby/Ball only after the
            // parenting above.
            LateBound::write(LateBound::component(baby, "AlliesPickUps"), "SodaCans", Json("Baby/Ball"));
        }
        l.running(true);
        const double t0 = engine::Time::time();
        ai->ExtraBabyAiDeath();
        ai->ExtraBabyAiDeath(); // caught twice in one touch
        // The collider and CanPick are switched off within the call itself, so the dying baby can
        // neither be touched nor pick anything up during the waits that follow.
        EXPECT_FALSE(baby->getComponent<engine::BoxCollider>()->enabled());
        EXPECT_EQ(LateBound::get<bool>(LateBound::component(baby, "AlliesPickUps"), "CanPick"), false);

        // The checks at 0.45 s and 0.55 s bracket the effect, which appears at 0.5 s.
        l.seconds(0.45);
        EXPECT_FALSE(l.active("KillPar"));
        l.seconds(0.1);
        EXPECT_TRUE(l.active("KillPar"));
        EXPECT_EQ(l.level().GoatEnemyCount, 1);
        EXPECT_FALSE(ai->enabled());
        EXPECT_FALSE(l.agent("Baby")->enabled());
        if (c.carrying) {
            l.seconds(0.15); // 0.7 s
            // Still held at 0.7 s and gone at 0.8 s: the throw comes at 0.75 s, 0.25 s after the
            // effect.
            EXPECT_EQ(toy->transform().parent(), &baby->transform());
            l.seconds(0.1); // 0.8 s
            EXPECT_EQ(toy->transform().parent(), nullptr) << "thrown out";
            ASSERT_NE(toy->getComponent<engine::Rigidbody>(), nullptr);
            EXPECT_FALSE(toy->getComponent<engine::Rigidbody>()->isKinematic());
            // The box must turn solid as the body starts to move freely; as a trigger it would
            // fall through the floor.
            EXPECT_FALSE(toy->getComponent<engine::BoxCollider>()->isTrigger);
        }
        ASSERT_GE(l.until([&] { return !baby->activeSelf(); }, 5.0), 0.0);
        // Each chained wait ends on the first frame past it: up to a frame late per wait.
        const double hidden = engine::Time::time() - t0;
        EXPECT_GE(hidden, c.hiddenAt - 1e-6);
        // The upper limit allows four late frames for the chain of waits; the lower one forgives
        // only rounding.
        EXPECT_LE(hidden, c.hiddenAt + 4 * levelui::kFrame);
        EXPECT_FALSE(l.find("KillPar")->activeSelf());
        EXPECT_EQ(l.level().GoatEnemyCount, 1) << "one death, one count";
    }
}

// A caught baby's toy must stay where the player can fetch it: thrown hard, it slid on across the
// floor and, by a wall, out of the room. Several draws of the hop, the baby just inside a wall.
TEST(EnemiesMovement, ACaughtBabysToyComesToRestWhereTheBabyFell) {
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Level l;
        // The box is 0.2 thick and centred at -0.1, so its top lies at y = 0. The toy needs a
        // collider to land on.
        l.add(at(object("SolidFloor", {component("BoxCollider", {{"size", {40, 0.2, 40}}})}), {0, -0.1f, 0}));
        // The wall is 0.2 thick around x = 1.2, so its near face is at x = 1.1, the limit checked
        // below. The baby falls at x = 0.3, only 0.8 m from it.
        l.add(at(object("Wall", {component("BoxCollider", {{"size", {0.2, 3, 40}}})}), {1.2f, 1.5f, 0}));
        const glm::vec3 fell{0.3f, 0.0f, 2.0f};
        GameObject* baby = l.add(enemies::baby("Baby", fell));
        GameObject* toy = l.add(::toy("Ball", "Ball", fell + glm::vec3(0, 1, 0)));
        toy->transform().setParent(&baby->transform(), true);
        LateBound::write(LateBound::component(baby, "AlliesPickUps"), "SodaCans", Json("Baby/Ball"));
        l.running(true);
        // Seeded after the level is built and just before the death, so draws made during the
        // setup cannot shift the ones used for the throw.
        engine::Random::seed(seed);
        l.comp<AIMovement>("Baby")->ExtraBabyAiDeath();
        // The throw comes about 0.75 s in, which leaves the toy more than 3 s to land and settle.
        l.seconds(4.0);

        ASSERT_EQ(toy->transform().parent(), nullptr);
        const glm::vec3 p = toy->transform().position();
        EXPECT_LT(glm::length(glm::vec2(p.x - fell.x, p.z - fell.z)), 1.0f) << "lies by the baby";
        EXPECT_LT(p.x, 1.1f) << "on the near side of the wall";
        // A toy resting on the floor has its centre about 0.2 above it; the lower limit leaves
        // some slack for sinking in.
        EXPECT_GT(p.y, -0.1f) << "on the floor, not through it";
        EXPECT_LT(glm::length(toy->getComponent<engine::Rigidbody>()->velocity()), 0.2f) << "at rest";
    }
}

TEST(EnemiesMovement, NoAgentOrNoMeshIsLoggedAndSafe) {
    Level l;
    Json o = baby("NoAgent", {0, 0, 0});
    o["components"].erase(2); // the NavMeshAgent
    l.add(o);
    EXPECT_FALSE(l.comp<AIMovement>("NoAgent")->enabled());
    EXPECT_GE(levelui::countLog("AIMovement: NavMeshAgent component not found"), 1);

    // Far off the floor: no draw finds the mesh; the baby tries again the next frame.
    l.add(baby("Lost", {400, 0, 400}, 5.0f));
    l.running(true);
    l.frames(3);
    EXPECT_FALSE(l.comp<AIMovement>("Lost")->MoveToRandomPosition());
    // The search failed on the running frames and again in the direct call, yet there is one
    // message: the failure is logged once per baby, not on each try.
    EXPECT_EQ(levelui::countLog("AIMovement: no navigation mesh near Lost"), 1);
}
