// The two player controllers on their real templates: a flat "Ground" box, a main camera behind the
// character looking along +z, and the stick held through scripted axes.

#include "LevelUiTestWorld.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/Enemies/HumansAi.h"
#include "game/GameSCripts/LateBound.h"
#include "game/Player/HumanPlayerController.h"
#include "game/Player/PlayerController.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

using engine::GameObject;
using engine::Input;
using levelui::component;
using levelui::object;

namespace {

class PlayerWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        Input::reset();
        PlayerController::CloseRun() = false;
        w.build(engine::Json::array({object("Ground", {component("BoxCollider", {{"size", {60, 1, 60}}})}),
                                     object("Main Camera", {component("Camera")})}));
        GameObject* ground = w.find("Ground");
        ground->setTag("Ground");
        ground->transform().setPosition({0, -0.5f, 0});
        GameObject* camera = w.find("Main Camera");
        camera->setTag("MainCamera");
        camera->transform().setPosition({0, 3, -6});
        camera->transform().setEulerAngles({20, 0, 0});
    }
    void TearDown() override {
        Input::reset();
        PlayerController::CloseRun() = false;
    }

    /// The playable template `name`, standing on the ground at the origin facing `heading` degrees.
    GameObject* spawn(const char* name, float heading = 0.0f) {
        GameObject* p = engine::Instantiate::fromTemplate(std::string("templates/players/") + name + ".json");
        EXPECT_NE(p, nullptr) << name;
        if (!p) return nullptr;
        p->transform().setPosition({0, 0.02f, 0});
        p->transform().setEulerAngles({0, heading, 0});
        w.frames(30); // settle on the ground
        return p;
    }
    static float heading(const GameObject& o) { return PlayerController::HeadingOf(o.transform()); }
    static engine::Rigidbody& body(GameObject& o) { return *o.getComponent<engine::Rigidbody>(); }

    /// A contact with `other` as the physics would report it.
    static engine::Collision touching(GameObject& other, const glm::vec3& point = glm::vec3(0.0f)) {
        engine::Collision c;
        c.object = &other;
        c.rigidbody = other.getComponent<engine::Rigidbody>();
        c.contacts.push_back({point, {0, 0, -1}, 0.0f});
        return c;
    }
    GameObject* tagged(const char* name, const char* tag) {
        GameObject* o = w.world().createObject(name);
        o->setTag(tag);
        return o;
    }

    levelui::TestWorld w;
};

// The deflection is the raw length of (h, 0, v): never normalised, so a diagonal runs faster; below
// 0.1 on the ground plane the character does not turn but still runs along its own forward axis.
TEST_F(PlayerWorld, StickDeflectionIsNotNormalisedAndSmallDeflectionsDoNotTurn) {
    struct Case {
        float h, v;
        float velocity;
        bool turns;
    };
    const Case cases[] = {
        {0.05f, 0.05f, 0.0707f, false},
        {0.0f, 1.0f, 1.0f, true},
        {1.0f, 1.0f, 1.4142f, true},
        {-0.6f, 0.0f, 0.6f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick (" << c.h << ", " << c.v << ")");
        GameObject* p = spawn("WhiteBean", 90.0f); // facing +x, away from every stick direction but one
        ASSERT_NE(p, nullptr);
        auto* pc = p->getComponent<PlayerController>();
        Input::setScriptedAxis("Horizontal", c.h);
        Input::setScriptedAxis("Vertical", c.v);
        w.frames(2);
        const glm::vec3 from = p->transform().position();
        const float seconds = 0.5f;
        w.seconds(seconds);
        EXPECT_NEAR(pc->Velocity, c.velocity, 1e-3f);
        EXPECT_EQ(std::abs(heading(*p) - 90.0f) > 1.0f, c.turns) << "heading " << heading(*p);
        // The path may bend while turning; what it covers follows speed × deflection.
        glm::vec3 moved = p->transform().position() - from;
        moved.y = 0.0f;
        const float expected = pc->speed * seconds * c.velocity;
        EXPECT_LT(glm::length(moved), expected * 1.1f);
        EXPECT_GT(glm::length(moved), expected * (c.turns ? 0.6f : 0.75f)); // ground friction takes a little
        if (!c.turns) {
            EXPECT_GT(moved.x, 0.9f * glm::length(moved)) << "runs along its own forward axis";
        }
        p->world().destroyImmediate(p);
        Input::clearScripted();
        w.frames(1);
    }
}

// The run-stop flag (shared with the prop smash) holds the baby still, but it still turns toward the
// stick and "vertical" reads 0; the human side never reads it.
TEST_F(PlayerWorld, RunStopFlagHoldsTheBabyButNotTheHuman) {
    GameObject* baby = spawn("WhiteBean", 90.0f);
    ASSERT_NE(baby, nullptr);
    PlayerController::CloseRun() = true;
    Input::setScriptedAxis("Vertical", 1.0f);
    w.frames(2);
    const glm::vec3 from = baby->transform().position();
    w.seconds(0.5);
    auto* pc = baby->getComponent<PlayerController>();
    EXPECT_EQ(pc->Velocity, 0.0f);
    EXPECT_EQ(pc->PlayerAnim->getFloat("vertical"), 0.0f);
    EXPECT_LT(glm::length(baby->transform().position() - from), 0.02f);
    EXPECT_LT(heading(*baby), 85.0f) << "still turns toward the stick";

    baby->world().destroyImmediate(baby);
    GameObject* human = spawn("Marty");
    ASSERT_NE(human, nullptr);
    const glm::vec3 start = human->transform().position();
    w.seconds(0.5);
    EXPECT_NEAR(human->getComponent<HumanPlayerController>()->Velocity, 1.0f, 1e-3f);
    EXPECT_GT(human->transform().position().z - start.z, 2.0f);
}

// One jump until a new contact with "Ground": a second request in the air does nothing, and landing on
// something else does not give the jump back.
TEST_F(PlayerWorld, OneJumpUntilTheGroundIsTouchedAgain) {
    for (const char* name : {"WhiteBean", "Marty"}) {
        SCOPED_TRACE(name);
        GameObject* p = spawn(name);
        ASSERT_NE(p, nullptr);
        engine::Component* controller = p->getComponent<PlayerController>();
        if (!controller) controller = p->getComponent<HumanPlayerController>();
        auto grounded = [&] { return *LateBound::get<bool>(controller, "isGrounded"); };
        ASSERT_TRUE(grounded());

        LateBound::call(controller, "GoatJump");
        w.frames(2);
        const float rising = body(*p).velocity().y;
        EXPECT_GT(rising, 3.0f);
        EXPECT_FALSE(grounded());
        LateBound::call(controller, "GoatJump");
        w.frames(2);
        EXPECT_LT(body(*p).velocity().y, rising) << "no second impulse in the air";

        w.seconds(1.5);
        EXPECT_TRUE(grounded()) << "landed on the ground";
        LateBound::call(controller, "GoatJump");
        w.frames(2);
        EXPECT_GT(body(*p).velocity().y, 3.0f) << "jumps again after landing";

        // In the air, move over an untagged crate: landing there leaves the jump spent.
        GameObject* crate = w.world().createObject("Crate");
        crate->addComponent<engine::BoxCollider>()->size = {3, 1, 3};
        crate->transform().setPosition({10, 0.5f, 0});
        p->transform().setPosition({10, 1.5f, 0});
        w.seconds(1.5);
        EXPECT_NEAR(p->transform().position().y, 1.0f, 0.1f) << "standing on the crate";
        EXPECT_FALSE(grounded());
        LateBound::call(controller, "GoatJump");
        w.frames(2);
        EXPECT_LT(std::abs(body(*p).velocity().y), 0.5f);
        w.world().destroyImmediate(crate);
        w.world().destroyImmediate(p);
    }
}

// Obstacles knock the baby back and stun it for 2.6 s; a second stun during the first attaches its own
// effect and runs its own 2.6 s, but the first one to end clears the shared flag.
TEST_F(PlayerWorld, OverlappingStunsShareTheFlagAndTheFirstToEndClearsIt) {
    GameObject* p = spawn("WhiteBean");
    ASSERT_NE(p, nullptr);
    auto* pc = p->getComponent<PlayerController>();
    GameObject* wall = tagged("Wall", "Obstacle");

    pc->onCollisionEnter(touching(*wall));
    EXPECT_TRUE(PlayerController::CloseRun());
    EXPECT_TRUE(pc->PlayerAnim->getBool("Stun"));
    w.frames(2);
    EXPECT_LT(body(*p).velocity().z, -3.0f) << "knocked back along its backward axis";

    w.seconds(1.0);
    pc->onCollisionEnter(touching(*wall));
    w.seconds(1.4); // 2.4 s after the first
    EXPECT_TRUE(PlayerController::CloseRun());
    w.seconds(0.3); // 2.7 s
    EXPECT_FALSE(PlayerController::CloseRun()) << "the first stun's end clears the flag";
    w.seconds(1.2); // the second stun ends too; it leaves the flag clear
    EXPECT_FALSE(PlayerController::CloseRun());
}

// A second jetpack jump within 2.6 s of the first runs a second display, but the first display's end
// hides the jetpack, stops the sound and clears "FlyGoat" for both.
TEST_F(PlayerWorld, FirstJetpackDisplayToEndHidesTheJetpack) {
    GameObject* p = spawn("WhiteBean");
    ASSERT_NE(p, nullptr);
    auto* pc = p->getComponent<PlayerController>();
    GameObject* jetpack = pc->Jetpack.get();
    ASSERT_NE(jetpack, nullptr);
    EXPECT_FALSE(jetpack->activeSelf());

    pc->JumpController();
    w.frames(2);
    EXPECT_TRUE(jetpack->activeSelf());
    EXPECT_TRUE(pc->PlayerAnim->getBool("FlyGoat"));
    EXPECT_GT(body(*p).velocity().y, 5.0f);
    EXPECT_GT(body(*p).velocity().z, 2.0f) << "and forward";
    pc->JumpController();
    EXPECT_FALSE(pc->isGrounded) << "no second jetpack jump in the air";

    w.seconds(1.0);
    pc->isGrounded = true; // as if it had landed
    pc->JumpController();
    w.seconds(1.7); // 2.7 s after the first
    EXPECT_FALSE(jetpack->activeSelf());
    EXPECT_FALSE(pc->PlayerAnim->getBool("FlyGoat"));
    w.seconds(1.0); // the second display ends without showing it again
    EXPECT_FALSE(jetpack->activeSelf());
}

// Running into a human enemy pushes its body (100 along world -x at the contact, 100 forward and up)
// and knocks it down; an enemy without a human AI on its root gets only what can be applied. The
// human side ignores obstacles and enemies.
TEST_F(PlayerWorld, RunningIntoAnEnemyPushesItAndTheHumanSideIgnoresContacts) {
    GameObject* baby = spawn("WhiteBean");
    ASSERT_NE(baby, nullptr);
    GameObject* enemy = tagged("Dad", "Enemy");
    enemy->transform().setPosition({0, 1, 1});
    enemy->addComponent<engine::Rigidbody>()->setMass(25.0f);
    enemy->addComponent<engine::BoxCollider>();
    w.frames(1);
    baby->getComponent<PlayerController>()->onCollisionEnter(touching(*enemy, {0, 1, 0.5f}));
    w.frames(1);
    const glm::vec3 v = body(*enemy).velocity();
    EXPECT_NEAR(v.x, -4.0f, 0.5f);
    EXPECT_GT(v.y, 2.0f);
    EXPECT_GT(v.z, 2.0f);
    EXPECT_FALSE(baby->getComponent<PlayerController>()->GA);

    // A human with its AI: knocked down for good (its animator falls, its agent and AI stop).
    GameObject* mom = tagged("Mom", "Enemy");
    mom->addComponent<engine::Rigidbody>()->setMass(60.0f);
    auto* agent = mom->addComponent<engine::NavMeshAgent>();
    auto* ai = mom->addComponent<HumansAi>();
    GameObject* look = w.world().createObject("Look", &mom->transform());
    auto* anim = look->addComponent<engine::Animator>();
    anim->setController("animators/humanEnemy.json");
    ai->m_animator = anim;
    w.frames(1);
    baby->getComponent<PlayerController>()->onCollisionEnter(touching(look->transform().root().gameObject()));
    EXPECT_EQ(baby->getComponent<PlayerController>()->GA.get(), ai);
    EXPECT_FALSE(agent->enabled());
    EXPECT_FALSE(ai->enabled());
    w.frames(2);
    EXPECT_TRUE(anim->currentStateInfo().isName("FellDown") || anim->nextStateInfo().isName("FellDown"));
    w.world().destroyImmediate(baby);

    GameObject* human = spawn("Marty");
    ASSERT_NE(human, nullptr);
    auto* hc = human->getComponent<HumanPlayerController>();
    for (const char* tag : {"Obstacle", "Enemy"}) {
        SCOPED_TRACE(tag);
        GameObject* other = tagged("Other", tag);
        const glm::vec3 before = body(*human).velocity();
        hc->onCollisionEnter(touching(*other));
        w.frames(2);
        EXPECT_FALSE(PlayerController::CloseRun());
        EXPECT_LT(glm::length(body(*human).velocity() - before), 0.2f);
    }
}

// The camera target keeps its world orientation however the character turns.
TEST_F(PlayerWorld, CameraTargetKeepsItsOrientationWhileTurning) {
    for (const char* name : {"RedHeadGoat", "Juliea"}) {
        SCOPED_TRACE(name);
        GameObject* p = spawn(name, 30.0f);
        ASSERT_NE(p, nullptr);
        engine::Transform* found = p->transform().find("OrbitcamCameraTarget");
        ASSERT_NE(found, nullptr);
        GameObject* target = &found->gameObject();
        const glm::quat held = target->transform().rotation();
        Input::setScriptedAxis("Horizontal", -1.0f);
        w.seconds(1.0);
        EXPECT_GT(std::abs(heading(*p) - 30.0f), 45.0f) << "the character turned";
        EXPECT_GT(std::abs(glm::dot(held, target->transform().rotation())), 0.9999f);
        EXPECT_NEAR(PlayerController::HeadingOf(target->transform()), 30.0f, 0.1f);
        Input::clearScripted();
        w.world().destroyImmediate(p);
    }
}

// Death waits half a second of real time, so the blood shows even while the game is paused.
TEST_F(PlayerWorld, DeathShowsTheBloodAfterHalfASecondOfRealTime) {
    GameObject* p = spawn("BlackGoat");
    ASSERT_NE(p, nullptr);
    auto* pc = p->getComponent<PlayerController>();
    engine::Time::setTimeScale(0.0f);
    pc->Die();
    w.seconds(0.4);
    EXPECT_FALSE(pc->PlayerBlood->activeSelf());
    w.seconds(0.2);
    EXPECT_TRUE(pc->PlayerBlood->activeSelf());
    const auto& anim = *pc->PlayerAnim;
    EXPECT_TRUE(anim.currentStateInfo().isName("Dead") || anim.nextStateInfo().isName("Dead"));
}

} // namespace
