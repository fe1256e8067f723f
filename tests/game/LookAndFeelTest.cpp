// The effects and motion on top of play: take-off and landing detection, the springs, squash and
// stretch, parts that swing and settle, the carried toy's sway, the smash's shiver and chunks, the
// quality budget of bursts and the coin glints.

#include "LevelUiTestWorld.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "game/Player/AirborneWatch.h"
#include "game/Player/BoneSpring.h"
#include "game/Player/CarrySway.h"
#include "game/Player/ChunkSpray.h"
#include "game/Player/CoinGlints.h"
#include "game/Player/MotionSettings.h"
#include "game/Player/PlayerPickUps.h"
#include "game/Player/SmashReaction.h"
#include "game/Player/SquashStretch.h"

#include <cmath>
#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

using engine::GameObject;
using engine::Json;
using levelui::component;
using levelui::object;

namespace {

// The w of a unit quaternion is the cosine of half its angle, so w = 0.9848 gives 2 × 10 = 20
// degrees. The absolute value treats q and -q as the same rotation, and the cap at 1 keeps
// rounding from sending acos to NaN.
float degreesFromRest(const glm::quat& q) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(q.w))));
}

// Reduced motion is process-wide: every test leaves it off.
struct MotionGuard {
    // A destructor does this so that the switch is put back even when an ASSERT leaves the test
    // early.
    ~MotionGuard() { MotionSettings::reducedMotion = false; }
};

} // namespace

TEST(LookAndFeel, AirborneWatchTellsTakeOffsLandingsAndLedgesApart) {
    using C = AirborneWatch::Change;
    // `speeds` and `changes` must have the same length, because the loop indexes both with one
    // counter.
    struct Case {
        const char* what;
        std::vector<float> speeds; // vertical m/s, frame by frame
        std::vector<C> changes;    // what each frame reports
        float impact;              // the landing's impact, if any
    };
    // A landing's impact is the fall speed just before it, as a positive number: -5 followed by
    // -0.2 gives 5. A ledge gives no take-off but still a landing, while a speed of 0 at the top
    // of a jump gives neither, since no fast fall came before it.
    const Case cases[] = {
        {"a jump and its landing", {0, 4.4f, 2, 0, -2.5f, -4.4f, 0}, {C::None, C::TookOff, C::None, C::None, C::None, C::None, C::Landed}, 4.4f},
        {"walking off a ledge", {0, -1, -3, -5, -0.2f}, {C::None, C::None, C::None, C::None, C::Landed}, 5.0f},
        {"bumps and slopes", {0, 1.5f, -1.5f, 0.5f, 0}, {C::None, C::None, C::None, C::None, C::None}, 0.0f},
        {"the top of a jump is no landing", {4.4f, 0.3f, 0.0f, -0.3f, -3}, {C::TookOff, C::None, C::None, C::None, C::None}, 0.0f},
    };
    for (const Case& c : cases) {
        AirborneWatch w;
        float impact = 0.0f;
        // One `impact` goes through all the frames of a case, so a case without a landing also
        // checks that it still holds 0 at the end.
        for (size_t i = 0; i < c.speeds.size(); ++i)
            EXPECT_EQ(w.Feed(c.speeds[i], &impact), c.changes[i]) << c.what << ", frame " << i;
        EXPECT_FLOAT_EQ(impact, c.impact) << c.what;
    }
}

TEST(LookAndFeel, BoneSpringSettlesOnItsTargetHoldsItsLimitAndSurvivesALongFrame) {
    BoneSpring s;
    // 180 steps of 1/60 s are three seconds, long enough for the swing to die down to within 0.05
    // of the target.
    for (int i = 0; i < 180; ++i) s.Step({10, -5, 0}, 1.0f / 60.0f);
    EXPECT_NEAR(s.angle().x, 10.0f, 0.05f);
    EXPECT_NEAR(s.angle().y, -5.0f, 0.05f);

    // Held against the limit it stops there instead of storing speed to spring back with.
    for (int i = 0; i < 60; ++i) s.Step({200, 0, 0}, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(s.angle().x, s.limit);
    EXPECT_FLOAT_EQ(s.speed().x, 0.0f);

    // A plain explicit step of a spring with stiffness 400 stays stable only up to about 2/√400 =
    // 0.1 s. A single 1/3 s step is well past that, so the result has to be checked for both
    // infinity and the limit.
    BoneSpring stiff;
    stiff.stiffness = 400.0f;
    stiff.Kick({3000, 0, 0});
    stiff.Step({0, 0, 0}, 1.0f / 3.0f); // the longest frame the clock lets through
    EXPECT_TRUE(std::isfinite(stiff.angle().x));
    EXPECT_LE(std::abs(stiff.angle().x), stiff.limit);
}

TEST(LookAndFeel, SquashStretchKeepsTheVolumeSpringsBackAndCalmsDownWithReducedMotion) {
    // Declared before the world so that it is destroyed last, after the components that read the
    // switch are gone.
    MotionGuard guard;
    levelui::TestWorld w;
    // Gravity is off so that the body has no vertical speed of its own to stretch the look. The
    // look's scale of 4 on each axis gives the volume of 64 checked below.
    w.build({object("Baby", {component("Rigidbody", {{"useGravity", false}}),
                             component("SquashStretch", {{"look", "Baby/Look"}})},
                    {Json{{"name", "Look"}, {"scale", {4, 4, 4}}}})});
    w.frames(1);
    auto* squash = w.get<SquashStretch>("Baby");
    GameObject* look = w.find("Look");
    ASSERT_TRUE(squash && look);

    // Kicks the spring downwards, follows the height for 20 frames (about 0.31 s) and returns how
    // far it dipped below the resting 4. `lowest` starts at 4, so a kick that does nothing returns
    // 0.
    auto peakSquash = [&] {
        float lowest = 4.0f;
        squash->Kick(-4.0f);
        for (int i = 0; i < 20; ++i) {
            w.frames(1);
            const glm::vec3 s = look->transform().localScale();
            lowest = std::min(lowest, s.y);
            // Flatter means wider: the volume stays within a few per cent.
            EXPECT_NEAR(s.x * s.y * s.z, 64.0f, 64.0f * 0.06f);
        }
        // Lets the spring come to rest, so that the checks after the call see a still look and the
        // next kick doesn't add to this one.
        w.seconds(2.0);
        return 4.0f - lowest;
    };
    // The full-motion dip is the yardstick for the reduced one: a dip of 1.0 here would require
    // less than 0.4 there.
    const float full = peakSquash();
    EXPECT_GT(full, 0.4f);
    EXPECT_NEAR(look->transform().localScale().y, 4.0f, 0.01f) << "back at rest";
    EXPECT_NEAR(look->transform().localScale().x, 4.0f, 0.01f);

    MotionSettings::reducedMotion = true;
    EXPECT_LT(peakSquash(), full * 0.4f);
    // Switched back before the take-off check, which expects a stretch at full strength.
    MotionSettings::reducedMotion = false;

    // Taking off (the body flung upwards) stretches it.
    w.find("Baby")->getComponent<engine::Rigidbody>()->setVelocity({0, 5, 0});
    // Four frames are about 0.06 s, time for the stretch to build up; 4.2 is five per cent above
    // the resting height.
    w.frames(4);
    EXPECT_GT(look->transform().localScale().y, 4.2f);
}

TEST(LookAndFeel, SwingingPartsAddToTheirPoseAndSettleBackOnIt) {
    // A part the animator leaves alone settles on its built pose; one it poses every frame settles on
    // that pose. Either way nothing adds up from frame to frame.
    const glm::quat posed = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    // Each pass builds its own world, so no swing is carried from the unposed case into the posed
    // one.
    for (bool animated : {false, true}) {
        levelui::TestWorld w;
        Json bones = Json::array({{{"bone", "Ear"}, {"gain", 0.3}, {"limit", 25}}});
        w.build({object("Runner", {component("SecondaryMotion", {{"look", "Runner/Look"}, {"bones", bones}})},
                        {object("Look", {}, {object("Ear")})})});
        w.frames(1);
        GameObject* runner = w.find("Runner");
        engine::Transform& ear = w.find("Ear")->transform();
        const glm::quat rest = animated ? posed : glm::quat(1, 0, 0, 0);
        // Plays the animator's part by writing the pose before each frame. The swing is then added
        // on top of a fresh pose, and an offset left in the rotation would be overwritten.
        auto pose = [&] {
            if (animated) ear.setLocalRotation(posed);
        };
        float swing = 0.0f;
        for (int i = 0; i < 40; ++i) { // speeding up along +z, then turning hard
            pose();
            // Half of 20 times t squared is a steady acceleration of 20 m/s², reaching z ≈ 0.98 at
            // frame 20. From frame 21 the runner also turns 6 degrees a frame.
            runner->transform().setPosition({0, 0, 0.5f * 20.0f * std::pow(i * levelui::kFrame, 2.0f)});
            if (i > 20) runner->transform().setRotation(glm::angleAxis(glm::radians(6.0f * (i - 20)), glm::vec3(0, 1, 0)));
            w.frames(1);
            // The dot product of two unit quaternions is the cosine of half the angle between
            // them, hence the doubling. Only the largest swing is kept, because the part passes
            // back through its pose while moving.
            swing = std::max(swing, glm::degrees(std::acos(std::min(1.0f, std::abs(glm::dot(ear.localRotation(), rest))))) * 2.0f);
        }
        EXPECT_GT(swing, 3.0f) << (animated ? "posed" : "left alone") << ": the part lags";
        // The runner now stands still for 240 frames, or 3.75 s, so what remains of the swing must
        // come from the spring alone.
        for (int i = 0; i < 240; ++i) {
            pose();
            w.frames(1);
        }
        // A dot product within 1e-4 of 1 means less than about 1.6 degrees off the pose, too
        // little for offsets piling up over 280 frames to hide in.
        EXPECT_NEAR(std::abs(glm::dot(ear.localRotation(), rest)), 1.0f, 1e-4f)
            << (animated ? "posed" : "left alone") << ": settled on its pose";
    }
}

TEST(LookAndFeel, CarriedToySwaysWhileHeldAndGetsItsPoseBackWhenLetGo) {
    levelui::TestWorld w;
    // The ball hangs under the hands and the hands under the baby, so moving the baby moves all
    // three and the ball's local rotation shows nothing but the sway.
    w.build({object("Baby", {}, {object("Hands", {component("PlayerPickUps"), component("CarrySway")}, {object("Ball")})})});
    w.frames(1);
    GameObject* baby = w.find("Baby");
    GameObject* ball = w.find("Ball");
    auto* hands = w.get<PlayerPickUps>("Hands");
    ASSERT_TRUE(baby && ball && hands);
    const glm::quat pose = glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));
    ball->transform().setLocalRotation(pose);
    // Putting the ball in this field makes it the carried toy. Its pose is set first, since that
    // is the pose it must get back.
    hands->SodaCans = ball;

    float sway = 0.0f;
    for (int i = 0; i < 60; ++i) { // a run from standing
        baby->transform().setPosition({0, 0, 4.0f * std::pow(i * levelui::kFrame, 2.0f)});
        w.frames(1);
        // Undoing the pose first leaves only the added sway: a ball exactly in its pose gives the
        // identity, which is 0 degrees.
        sway = std::max(sway, degreesFromRest(glm::inverse(pose) * ball->transform().localRotation()));
    }
    EXPECT_GT(sway, 2.0f);
    // Clearing the field is the whole release, and a single frame has to be enough to restore the
    // pose.
    hands->SodaCans = nullptr; // delivered
    w.frames(1);
    EXPECT_NEAR(std::abs(glm::dot(ball->transform().localRotation(), pose)), 1.0f, 1e-5f);
}

TEST(LookAndFeel, SmashShiverAndStaggerPlayThenLeaveThePropAndTheHumanAsTheyStood) {
    levelui::TestWorld w;
    w.build({object("Baby", {component("SmashReaction")}), object("Vase"), object("HumanLook")});
    w.frames(1);
    GameObject* vase = w.find("Vase");
    vase->transform().setLocalPosition({3, 0, 1});
    auto* reaction = w.get<SmashReaction>("Baby");
    // The shiver may not be weaker at 0.5 than at 0.1; the small margin lets equal strengths pass
    // despite rounding.
    EXPECT_LT(glm::length(reaction->ShakeAt(0.1f)), glm::length(reaction->ShakeAt(0.5f)) + 1e-6f);
    reaction->Begin(vase->handle());
    float moved = 0.0f;
    // The largest distance is tracked because a shaking prop can be close to its place on
    // whichever frame is looked at.
    for (int i = 0; i < 30; ++i) {
        w.frames(1);
        moved = std::max(moved, glm::distance(vase->transform().localPosition(), glm::vec3(3, 0, 1)));
    }
    EXPECT_GT(moved, 0.01f);
    w.seconds(0.5);
    // Compared exactly: the stored position has to be written back, not merely approached.
    EXPECT_EQ(vase->transform().localPosition(), glm::vec3(3, 0, 1));

    engine::Transform& human = w.find("HumanLook")->transform();
    // A facing of 70 degrees shows that the stagger returns to the human's own rotation; a reset
    // to the identity would fail.
    const glm::quat facing = glm::angleAxis(glm::radians(70.0f), glm::vec3(0, 1, 0));
    human.setLocalRotation(facing);
    reaction->Stagger(human.gameObject().handle());
    float rocked = 0.0f;
    for (int i = 0; i < 20; ++i) {
        w.frames(1);
        rocked = std::max(rocked, degreesFromRest(glm::inverse(facing) * human.localRotation()));
    }
    EXPECT_GT(rocked, 5.0f);
    w.seconds(0.5);
    EXPECT_NEAR(std::abs(glm::dot(human.localRotation(), facing)), 1.0f, 1e-6f);
}

TEST(LookAndFeel, ChunksStayAboveTheFloorShrinkAwayAndFlyAgainWhenReused) {
    levelui::TestWorld w;
    Json chunks = Json::array();
    for (int i = 0; i < 3; ++i) chunks.push_back(Json{{"name", "Chunk" + std::to_string(i)}, {"scale", {0.2, 0.2, 0.2}}});
    // `floorY` is compared with the chunks' local heights, so it is measured from the burst
    // itself.
    w.build({object("Burst", {component("ChunkSpray", {{"floorY", -1.0}, {"lifetime", 1.2}})}, chunks)});
    GameObject* burst = w.find("Burst");
    auto* spray = burst->getComponent<ChunkSpray>();
    bool flew = false;
    // 90 frames are about 1.4 s, past the lifetime of 1.2 s, so the chunks have shrunk to nothing
    // by the end of the loop.
    for (int i = 0; i < 90; ++i) {
        w.frames(1);
        for (engine::Transform* c : burst->transform().children()) {
            EXPECT_GE(c->localPosition().y, -1.0f);
            flew = flew || glm::length(c->localPosition()) > 0.5f;
        }
    }
    EXPECT_TRUE(flew);
    for (engine::Transform* c : burst->transform().children()) EXPECT_EQ(c->localScale(), glm::vec3(0.0f));

    // No frame runs between switching on and the checks, so the restart has to happen in the
    // activation itself. The scale must come back to 0.2 from zero, which needs the built scale to
    // be remembered.
    burst->setActive(false);
    burst->setActive(true);
    EXPECT_FLOAT_EQ(spray->age(), 0.0f);
    for (engine::Transform* c : burst->transform().children()) EXPECT_EQ(c->localScale(), glm::vec3(0.2f));
}

TEST(LookAndFeel, BurstsShrinkAtLowQualityAndComeBackWhole) {
    levelui::TestWorld w;
    w.build({object("Fx", {component("ParticleSystem", {{"bursts", {{{"time", 0}, {"count", 20}}}}}),
                           component("ParticleBudget")})});
    auto* ps = w.find("Fx")->getComponent<engine::ParticleSystem>();
    // Switching the object off and on is what counts as a new use; the trimmed count can be read
    // straight afterwards.
    auto reuse = [&] {
        w.find("Fx")->setActive(false);
        w.find("Fx")->setActive(true);
        return ps->bursts[0].count;
    };
    struct Step {
        int quality, count;
    };
    // Each use scales the authored count, never an earlier trim.
    for (const Step& s : {Step{0, 7}, Step{0, 7}, Step{1, 12}, Step{3, 20}}) {
        // Set before the reuse, because the trim is worked out on activation. Going 0, 0, 1, 3
        // shows a repeated trim staying at 7 and a raised level giving back the full 20.
        engine::QualitySettings::setQualityLevel(s.quality);
        EXPECT_EQ(reuse(), s.count) << "quality " << s.quality;
    }
    // The level outlives this world, so it is put back for the tests that follow.
    engine::QualitySettings::setQualityLevel(engine::QualitySettings::kDefaultLevel);
}

TEST(LookAndFeel, CoinGlintsTwinkleOnTheCoinsNearTheCameraOnly) {
    levelui::TestWorld w;
    Json camera = object("Cam", {component("Camera")});
    camera["tag"] = "MainCamera";
    auto at = [](Json o, float x) {
        o["position"] = {x, 0, 0};
        return o;
    };
    // The particle system emits nothing itself and its particles stand still for one second in
    // world space. Any particle found was therefore placed by the glints and is still where it
    // started.
    w.build({camera, at(object("Near", {component("coin")}), 3), at(object("Far", {component("coin")}), 200),
             object("Glints", {component("ParticleSystem", {{"simulationSpace", "World"}, {"rateOverTime", 0},
                                                            {"startSpeed", {0, 0}}, {"startLifetime", {1, 1}},
                                                            {"shapeRadius", 0.0}}),
                               component("CoinGlints", {{"glints", "Glints"}, {"rate", 20}, {"spread", 0.2}})})});
    w.seconds(1.0);
    auto* ps = w.find("Glints")->getComponent<engine::ParticleSystem>();
    EXPECT_GT(ps->particleCount(), 5);
    // Glints gather 0.6 above the coin at x = 3. The bound of 0.5 leaves room for the spread of
    // 0.2, while a glint on the far coin would be about 197 away.
    for (const auto& p : ps->particles()) EXPECT_LT(glm::distance(p.position, glm::vec3(3, 0.6f, 0)), 0.5f);

    // The near coin taken: the glints stop once the last ones fade.
    w.world().destroy(w.find("Near"));
    // Particles live for one second, so two seconds outlast those already in the air when the coin
    // went.
    w.seconds(2.0);
    EXPECT_EQ(ps->particleCount(), 0);
}
