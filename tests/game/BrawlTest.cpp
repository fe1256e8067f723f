// The brawlers on their real templates: a flat "Ground" box, a main camera behind the ring looking
// along +z, the stick and buttons held through scripted input.

#include "LevelUiTestWorld.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/packages/RagdollMixer.h"
#include "engine/physics/Rigidbody.h"
#include "game/Brawl/BrawlerAI.h"
#include "game/Brawl/FighterController.h"
#include "game/Brawl/FistStrike.h"
#include "game/Brawl/HitController.h"
#include "game/GameSCripts/AppController.h"

#include <glm/geometric.hpp>

using engine::GameObject;
using engine::Input;
using levelui::component;
using levelui::object;

namespace {

// Writes one registered field by name, as a scene file would set it.
class FieldWriter : public engine::FieldVisitor {
  public:
    FieldWriter(const char* name, engine::Json value) : name_(name), value_(std::move(value)) {}
    void visit(const char* name, void* field, const engine::FieldCodec& codec) override {
        if (std::string_view(name) != name_) return;
        engine::WorldReferences refs;
        codec.load(field, value_, refs);
        written = true;
    }
    bool written = false;

  private:
    std::string_view name_;
    engine::Json value_;
};

void setField(engine::Component& c, const char* name, engine::Json value) {
    FieldWriter w(name, std::move(value));
    c.visitFields(w);
    ASSERT_TRUE(w.written) << name;
}

class BrawlWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        Input::reset();
        AppController::SelectedEnvironment = 4;
        w.build(engine::Json::array({object("Ground", {component("BoxCollider", {{"size", {60, 1, 60}}})}),
                                     object("Main Camera", {component("Camera")})}));
        w.find("Ground")->transform().setPosition({0, -0.5f, 0});
        GameObject* camera = w.find("Main Camera");
        camera->setTag("MainCamera");
        camera->transform().setPosition({0, 3, -6});
        camera->transform().setEulerAngles({20, 0, 0});
    }
    void TearDown() override {
        Input::reset();
        AppController::ResetStatics();
    }
    /// The fighter template `name` at (x, z), facing `heading` degrees.
    GameObject* spawn(const char* name, float x, float z, float heading = 0.0f) {
        GameObject* f = engine::Instantiate::fromTemplate(std::string("templates/brawl/") + name + ".json");
        EXPECT_NE(f, nullptr) << name;
        if (!f) return nullptr;
        f->transform().setPosition({x, 0.02f, z});
        f->transform().setEulerAngles({0, heading, 0});
        return f;
    }
    void press(const char* button) {
        Input::setScriptedButton(button, true);
        w.frames(1);
        Input::setScriptedButton(button, false);
        w.frames(1);
    }
    static HitController& hits(GameObject* f) { return *f->getComponent<HitController>(); }
    static engine::Animator& anim(GameObject* f) { return *f->getComponentInChildren<engine::Animator>(true); }
    static engine::Rigidbody& root(GameObject* f) {
        return *f->getComponent<engine::RagdollMixer>()->rootBoneRigidbody();
    }
    /// A hit on the rival's hips, as a swing delivers it.
    static bool hitHips(GameObject* rival) {
        GameObject* hips = hits(rival).hitBodyParts.front().get();
        return hits(rival).TakeHit(hips, hips->transform().position(), {0, 0.2f, 1}, 0);
    }

    levelui::TestWorld w;
};

TEST_F(BrawlWorld, ADownFighterSteersItsAnimatorButOnlyAsksToStandUp) {
    GameObject* f = spawn("PlayerFighter", 0, 0);
    w.frames(20);
    setField(hits(f), "deadTime", 100.0); // no stand-up of its own: only the button's
    hits(f).Die();
    Input::setScriptedAxis("Horizontal", 1.0f);
    w.frames(2);
    EXPECT_NEAR(anim(f).getFloat("velocity"), 1.0f, 1e-4f);
    // Right of a fighter facing +z is +90 degrees (0.5), less as the body turns towards it.
    EXPECT_GT(anim(f).getFloat("direction"), 0.3f);
    EXPECT_LE(anim(f).getFloat("direction"), 0.5f);
    Input::setScriptedAxis("Horizontal", 0.0f);

    // While the ragdoll still falls the button is refused, and run and attack do nothing.
    press("Fire3");
    press("Fire1");
    EXPECT_TRUE(hits(f).IsDead());
    EXPECT_FALSE(anim(f).getBool("run"));
    EXPECT_FALSE(anim(f).currentStateInfo().isTag("attack"));
    EXPECT_FALSE(f->getComponent<FighterController>()->IsRunning());

    w.seconds(3.0);
    ASSERT_LT(glm::length(root(f).velocity()), 0.4f);
    press("Fire1");
    EXPECT_FALSE(hits(f).IsDead());
    EXPECT_FALSE(hits(f).CanGetHit()); // a second of grace after standing up
    w.seconds(1.1);
    EXPECT_TRUE(hits(f).CanGetHit());
    // Standing, the same button swings.
    press("Fire1");
    w.frames(4);
    EXPECT_TRUE(anim(f).currentStateInfo().isTag("attack"));
}

TEST_F(BrawlWorld, OnlyListedBodyPartsOfAStandingFighterTakeHits) {
    GameObject* rival = spawn("RivalCarlas", 0, 0);
    GameObject* stranger = w.world().createObject("Stranger");
    w.frames(20);
    const glm::vec3 before = rival->transform().position();
    EXPECT_FALSE(hits(rival).TakeHit(stranger, before, {0, 0, 1}, 0));
    EXPECT_FALSE(hits(rival).TakeHit(rival, before, {0, 0, 1}, 0)); // its own capsule is not a body part
    EXPECT_FALSE(HitController::hit);
    w.frames(10);
    EXPECT_FALSE(hits(rival).IsDead());
    EXPECT_LT(glm::length(rival->transform().position() - before), 0.01f);

    EXPECT_TRUE(hitHips(rival));
    EXPECT_TRUE(HitController::hit);
    EXPECT_TRUE(hits(rival).IsDead());
    // Down, nothing counts until it stands again.
    EXPECT_FALSE(hitHips(rival));
}

TEST_F(BrawlWorld, TheDownPhaseWaitsForTheRagdollToLieStill) {
    GameObject* rival = spawn("RivalCarlas", 0, 0);
    w.frames(20);
    ASSERT_TRUE(hitHips(rival));
    w.frames(2);
    // Pushed along the floor, the ragdoll never lies still: neither its own stand-up nor Revive may end it.
    for (int i = 0; i < 150; ++i) {
        root(rival).setVelocity({1.5f, 0, 0});
        hits(rival).Revive();
        w.frames(1);
        ASSERT_TRUE(hits(rival).IsDead()) << "frame " << i;
    }
    // The character's body followed the hips along the floor.
    EXPECT_NEAR(rival->transform().position().x, root(rival).position().x, 0.1f);
    // Left alone, it settles and stands up a whole second after.
    double waited = 0.0;
    for (; hits(rival).IsDead() && waited < 10.0; waited += 0.1) w.seconds(0.1);
    EXPECT_FALSE(hits(rival).IsDead());
    EXPECT_GT(waited, 1.0);
    EXPECT_EQ(rival->getComponent<engine::RagdollMixer>()->state(), "default");
    w.seconds(3.0);
    EXPECT_FALSE(hits(rival).IsDead()) << "it stays up";
}

TEST_F(BrawlWorld, TheTeamCanvasComesOnMapFourOnly) {
    for (int map : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE("map " + std::to_string(map));
        AppController::SelectedEnvironment = map;
        GameObject* f = spawn("RivalJuliea", static_cast<float>(map) * 3.0f, 5);
        EXPECT_EQ(hits(f).Canvas() != nullptr, map == 4);
        EXPECT_EQ(f->transform().find("TeamBadgeRed") != nullptr, map == 4);
    }
}

TEST_F(BrawlWorld, OneHitInFiveOnARivalSlowsTheGameForATenthOfASecond) {
    GameObject* rival = spawn("RivalCarlas", 0, 0);
    w.frames(10);
    setField(hits(rival), "canDie", false); // pushed, never down: every hit counts
    engine::Random::seed(12345);
    int slowed = 0;
    const int kHits = 1000;
    for (int i = 0; i < kHits; ++i) {
        ASSERT_TRUE(hitHips(rival));
        if (engine::Time::timeScale() == HitController::kSlowScale) {
            ++slowed;
            // A tenth of a second of game time at a tenth of the speed: a second of real time.
            w.seconds(0.9);
            ASSERT_EQ(engine::Time::timeScale(), HitController::kSlowScale) << "hit " << i;
            w.seconds(0.2);
            ASSERT_EQ(engine::Time::timeScale(), 1.0f) << "hit " << i;
        }
        rival->transform().setPosition({0, 0.02f, 0});
    }
    EXPECT_GT(slowed, kHits / 5 - 45);
    EXPECT_LT(slowed, kHits / 5 + 45);

    // The player's own fighter never slows the game when it is hit.
    GameObject* player = spawn("PlayerFighter", 4, 0);
    w.frames(10);
    setField(hits(player), "canDie", false);
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(hitHips(player));
        ASSERT_EQ(engine::Time::timeScale(), 1.0f);
    }
}

TEST_F(BrawlWorld, TheSlowDownGivesBackTheScaleInForceAndNeverResumesAPause) {
    struct Case {
        const char* what;
        float before;        // the scale when the hit lands
        float setMeanwhile;  // set during the slow-down (< 0: nothing)
        float resumeTo;      // set after a while (< 0: nothing)
        float expected;
    };
    const Case cases[] = {
        {"plain", 1.0f, -1.0f, -1.0f, 1.0f},
        {"another slow motion in force", 0.5f, -1.0f, -1.0f, 0.5f},
        {"paused during it and left paused", 1.0f, 0.0f, -1.0f, 0.0f},
        {"paused during it, then resumed", 1.0f, 0.0f, 1.0f, 1.0f},
    };
    GameObject* rival = spawn("RivalCarlas", 0, 0);
    w.frames(10);
    setField(hits(rival), "canDie", false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Time::setTimeScale(c.before);
        for (uint64_t seed = 1; engine::Time::timeScale() != HitController::kSlowScale; ++seed) {
            ASSERT_LT(seed, 200u);
            engine::Random::seed(seed);
            hitHips(rival);
        }
        w.seconds(0.05);
        if (c.setMeanwhile >= 0.0f) engine::Time::setTimeScale(c.setMeanwhile);
        w.seconds(1.5);
        if (c.resumeTo >= 0.0f) {
            EXPECT_EQ(engine::Time::timeScale(), c.setMeanwhile); // still paused
            engine::Time::setTimeScale(c.resumeTo);
            w.seconds(0.5);
        }
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.expected);
        rival->transform().setPosition({0, 0.02f, 0});
    }
    engine::Time::setTimeScale(1.0f);

    // A fighter that goes mid slow-down (its level ends, it is put away) takes the slow-down with it,
    // and holds up none of the later ones.
    for (uint64_t seed = 1; engine::Time::timeScale() != HitController::kSlowScale; ++seed) {
        ASSERT_LT(seed, 200u);
        engine::Random::seed(seed);
        hitHips(rival);
    }
    rival->setActive(false);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    GameObject* next = spawn("RivalJuliea", 3, 0);
    w.frames(10);
    setField(hits(next), "canDie", false);
    for (uint64_t seed = 1; engine::Time::timeScale() != HitController::kSlowScale; ++seed) {
        ASSERT_LT(seed, 200u);
        engine::Random::seed(seed);
        hitHips(next);
    }
    w.seconds(1.5);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(BrawlWorld, ASwingLandsOnceOnEachRivalItsFistTouchesAndNeverOnATeammate) {
    AppController::SelectedEnvironment = 1;
    GameObject* player = spawn("PlayerFighter", 0, 0);
    GameObject* rival = spawn("RivalCarlas", 0, 1.0f, 180);
    GameObject* mate = spawn("RivalJuliea", 0.6f, 0.9f, 180);
    rival->getComponent<BrawlerAI>()->setEnabled(false);
    mate->getComponent<BrawlerAI>()->setEnabled(false);
    setField(*mate->getComponent<FighterController>(), "TeamNum", 0); // on the player's side
    w.frames(30);

    auto* strike = player->getComponent<FistStrike>();
    press("Fire1");
    w.seconds(0.8);
    EXPECT_EQ(strike->hitsLanded, 1);
    EXPECT_TRUE(hits(rival).IsDead());
    EXPECT_FALSE(hits(mate).IsDead());
    // A swing with nobody in reach lands nothing.
    w.seconds(3.0);
    player->transform().setPosition({10, 0.02f, 10});
    w.frames(5);
    press("Fire1");
    w.seconds(0.8);
    EXPECT_EQ(strike->hitsLanded, 1);
}

} // namespace
