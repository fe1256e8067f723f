// The invisibility boost, the shield's prop smash and speed-ball effect, and the speed ball itself.

#include "PickupsTestWorld.h"

#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "game/Player/InvisiblePlayer.h"
#include "game/Player/SpeedBall.h"

using namespace pickups;

namespace {

const Json kDefault = {{"color", {0.9, 0.8, 0.7, 1}}};
const Json kGhost = {{"color", {1, 1, 1, 0.2}}, {"transparent", true}};

Json invisibleCharacter(Json fields) {
    return object("Baby", {component("MeshRenderer", {{"mesh", "capsule"}}),
                           component("InvisiblePlayer", std::move(fields))});
}

// A request flips the current state, but the routine it starts brings the visible look back at its
// own end, whatever has happened since. Requests at 0, 2 and 4 s thus end at 8, 10 and 12 s, and
// the last two ends find the character already visible.
TEST(PickupsPowerUps, InvisibilityRequestsAlternateAndEachRoutineRestoresAtItsOwnEnd) {
    World w;
    w.scene({invisibleCharacter(
        {{"playerRenderer", "Baby"}, {"defaultMaterial", kDefault}, {"invisibleMaterial", kGhost}})});
    auto* inv = InvisiblePlayer::Instance.get();
    ASSERT_NE(inv, nullptr);
    auto* r = w.get<engine::MeshRenderer>("Baby");
    auto ghostly = [&] { return r->material.transparent; };
    EXPECT_FALSE(ghostly()) << "the default look at start";

    // Requests at 0, 2 and 4 s: invisible 0-2 and 4-8; the first routine's end at 8 s shows the
    // character although the third request's 8 s run to 12.
    struct Step {
        double until;
        bool invisible;
    };
    double now = 0.0;
    inv->Invisibility();
    for (const Step& s : {Step{1.9, true}, Step{2.0, false}, Step{3.9, false}, Step{4.0, true},
                          Step{7.9, true}, Step{8.1, false}, Step{12.5, false}}) {
        // Time moves on first, then the request is made, then the state is read. For the step at
        // 2.0 the clock goes from 1.9 to 2.0, the second request turns invisibility off, and the
        // checks see false.
        w.seconds(s.until - now);
        now = s.until;
        if (s.until == 2.0 || s.until == 4.0) inv->Invisibility();
        EXPECT_EQ(inv->isInVisible, s.invisible) << "at " << s.until << " s";
        EXPECT_EQ(ghostly(), s.invisible) << "at " << s.until << " s";
    }
}

TEST(PickupsPowerUps, InvisibilityFadesEveryPartOfTheCharacterAndGivesEachItsOwnMaterialBack) {
    const Json red = {{"color", {0.8, 0.1, 0.1, 1}}, {"smoothness", 0.6}};
    auto part = [](const char* name, Json material) {
        return object(name, {component("MeshRenderer", {{"mesh", "sphere"}, {"material", std::move(material)}})});
    };
    World w;
    w.scene({object("Baby",
                    {component("InvisiblePlayer", {{"playerRenderer", "Baby/Look/Torso"},
                                                   {"defaultMaterial", kDefault},
                                                   {"invisibleMaterial", kGhost}})},
                    {object("Look", {}, {part("Torso", kDefault), part("Head", red)}), part("Tank", red),
                     object("ToyArrow", {component("ToyDetector", {})}, {part("Arrow", red)})})});
    auto* inv = w.get<InvisiblePlayer>("Baby");
    auto* head = w.get<engine::MeshRenderer>("Baby/Look/Head");
    auto* arrow = w.get<engine::MeshRenderer>("Baby/ToyArrow/Arrow");
    auto* tank = w.get<engine::MeshRenderer>("Baby/Tank");
    // A copy, not a reference: the request changes the renderer's material, and the original
    // values are needed for comparison once the routine ends.
    const engine::Material before = head->material;
    // Just Torso is named as playerRenderer, yet Head and Tank have to fade as well, so the effect
    // reaches across the character's hierarchy. The renderer below the ToyDetector is the
    // exception.
    inv->Invisibility();
    EXPECT_TRUE(w.get<engine::MeshRenderer>("Baby/Look/Torso")->material.transparent);
    EXPECT_TRUE(head->material.transparent);
    EXPECT_NEAR(head->material.color.a, 0.2f, 1e-5f) << "faded to the invisible material's alpha";
    EXPECT_NEAR(head->material.color.r, 0.8f, 1e-5f) << "in its own colour";
    EXPECT_TRUE(tank->material.transparent) << "what the character wears fades too";
    EXPECT_FALSE(arrow->material.transparent) << "the toy arrow stays solid";
    // 8.2 s runs just past the 8 s routine. Head must come back red with smoothness 0.6, and not
    // with the defaultMaterial given to the component.
    w.seconds(8.2);
    EXPECT_FALSE(inv->isInVisible);
    EXPECT_EQ(head->material.color, before.color);
    EXPECT_EQ(head->material.transparent, before.transparent);
    EXPECT_FLOAT_EQ(head->material.smoothness, before.smoothness);
}

// Each case leaves out one of the three references. The component logs the matching message once
// and disables itself, and a later Invisibility() changes nothing.
TEST(PickupsPowerUps, InvisibilityWithAMissingReferenceReportsItAndSwitchesOff) {
    struct Case {
        Json fields;
        const char* message;
    };
    for (const Case& c :
         {Case{{{"defaultMaterial", kDefault}, {"invisibleMaterial", kGhost}},
               "Player renderer not assigned!"},
          Case{{{"playerRenderer", "Baby"}, {"invisibleMaterial", kGhost}}, "Default material not assigned!"},
          Case{{{"playerRenderer", "Baby"}, {"defaultMaterial", kDefault}},
               "Invisible material not assigned!"}}) {
        World w;
        w.scene({invisibleCharacter(c.fields)});
        auto* inv = w.get<InvisiblePlayer>("Baby");
        EXPECT_EQ(countLog(c.message), 1) << c.message;
        EXPECT_FALSE(inv->enabled()) << c.message;
        inv->Invisibility();
        EXPECT_FALSE(inv->isInVisible) << c.message;
    }
}

// BoxObj starts active and ShieldParticle inactive; touching a speed ball turns both round.
Json shieldCharacter() {
    return object("Baby",
                  {box(true), component("shield", {{"BoxObj", "Baby/BoxObj"},
                                                   {"ShieldParticle", "Baby/ShieldParticle"}})},
                  {object("BoxObj"), object("ShieldParticle", {}, {}, false)});
}

// A smash has three moments: the touch counts it, sets CloseRun and disables the prop's collider;
// by 0.65 s the prop is hidden and its effect shown; by 1.25 s CloseRun is cleared.
TEST(PickupsPowerUps, SmashCountsAtOnceAndFinishesInRealTimeWhilePaused) {
    struct Case {
        const char* tag;
        const char* effect;
    };
    for (const Case& c :
         {Case{"Destroyable", "DestroyProps"}, Case{"Props", "BenchProps"}, Case{"Bins", "BinsParticles"}}) {
        World w;
        w.scene({shieldCharacter(), at(tagged(object("Prop", {box()}), c.tag), {3, 0, 4})});
        GameObject* prop = w.find("Prop");
        w.touch(*w.find("Baby"), *prop);

        EXPECT_TRUE(shield::CloseRun) << c.tag;
        EXPECT_EQ(w.lvl().DesCount, 1) << c.tag;
        EXPECT_FALSE(prop->getComponent<engine::BoxCollider>()->enabled()) << c.tag << ": cannot count twice";
        EXPECT_TRUE(prop->activeSelf()) << c.tag;
        EXPECT_EQ(countLog("AttackFunCalled"), 1);

        // At time scale 0 scaled time stands still, so the later stages can come about only if the
        // smash waits in real time.
        engine::Time::setTimeScale(0.0f); // paused: the smash goes on
        w.seconds(0.65);
        EXPECT_FALSE(prop->activeSelf()) << c.tag;
        EXPECT_TRUE(w.playing("BoxHit")) << c.tag;
        GameObject* fx = w.world().find(c.effect);
        ASSERT_NE(fx, nullptr) << c.tag;
        EXPECT_TRUE(fx->activeSelf()) << c.tag;
        EXPECT_EQ(fx->transform().parent(), nullptr) << c.tag;
        EXPECT_LT(distance(fx, {3, 1, 4}), 1e-4f) << c.tag;
        EXPECT_TRUE(shield::CloseRun) << c.tag;
        w.seconds(0.6);
        EXPECT_FALSE(shield::CloseRun) << c.tag;
    }
}

// CloseRun is one flag for all smashes, not a counter. Vase is hit at 0 s and Bench at 0.3 s; at
// 1.25 s the first has ended and cleared the flag while the second, 0.95 s old, still plays. Code
// that reads CloseRun cannot take false to mean that no smash is running; smashesRunning() tells
// that.
TEST(PickupsPowerUps, OverlappingSmashesCountEachTouchAndTheFirstEndLetsGo) {
    World w;
    w.scene({shieldCharacter(), tagged(object("Vase", {box()}), "Destroyable"),
             tagged(object("Bench", {box()}), "Props")});
    w.touch(*w.find("Baby"), *w.find("Vase"));
    w.seconds(0.3);
    w.touch(*w.find("Baby"), *w.find("Bench"));
    EXPECT_EQ(w.lvl().DesCount, 2) << "the second prop counts at its own touch";
    w.seconds(0.95); // 1.25 s after the first touch
    EXPECT_FALSE(shield::CloseRun) << "the first smash's end clears the shared flag";
    EXPECT_FALSE(w.find("Bench")->activeSelf());
    EXPECT_EQ(w.get<shield>("Baby")->smashesRunning(), 1) << "the second still plays";
    w.seconds(0.4);
    EXPECT_EQ(w.get<shield>("Baby")->smashesRunning(), 0);
    EXPECT_FALSE(shield::CloseRun);
}

// CloseRun is static and outlives the character. Switching the character off mid-smash therefore
// has to clear it at once, without waiting for the smash to reach its end.
TEST(PickupsPowerUps, CharacterGoneMidSmashDoesNotLeaveTheRunStopped) {
    World w;
    w.scene({shieldCharacter(), tagged(object("Vase", {box()}), "Destroyable")});
    w.touch(*w.find("Baby"), *w.find("Vase"));
    ASSERT_TRUE(shield::CloseRun);
    w.find("Baby")->setActive(false); // the level ends, the character goes
    EXPECT_FALSE(shield::CloseRun);
}

// An effect lasts about 4 s. Orb2 is touched at 2 s, but the end of the first routine hides the
// particles all the same, so a second ball does not extend the effect.
TEST(PickupsPowerUps, ShieldEffectsOverlapAndTheFirstEndHidesIt) {
    World w;
    w.scene({shieldCharacter(), tagged(object("Orb1", {box(true)}), "SpeedBall"),
             tagged(object("Orb2", {box(true)}), "SpeedBall")});
    w.touch(*w.find("Baby"), *w.find("Orb1"));
    EXPECT_TRUE(w.active("ShieldParticle"));
    EXPECT_FALSE(w.active("BoxObj"));
    w.seconds(2.0);
    w.touch(*w.find("Baby"), *w.find("Orb2"));
    w.seconds(2.1); // 4.1 s: the first routine ends
    EXPECT_FALSE(w.active("ShieldParticle"));
    w.seconds(2.0); // the second routine's end switches off what is already off
    EXPECT_FALSE(w.active("ShieldParticle"));
    EXPECT_FALSE(w.active("BoxObj")) << "hidden for good";
    // Touching a speed ball is not a smash: two of them add nothing to the count.
    EXPECT_EQ(w.lvl().DesCount, 0);
}

TEST(PickupsPowerUps, SpeedBallVanishesOnlyForThePlayer) {
    World w;
    w.scene({at(tagged(object("Orb", {box(true), component("SpeedBall")}), "SpeedBall"), {0, 0, 0}),
             tagged(object("Human", {box()}), "Enemy"), tagged(object("Baby", {box()}), "Player")});
    w.touch(*w.find("Orb"), *w.find("Human"));
    // The ball vanishes a frame after the touch, so a frame has to run before the check, or a ball
    // wrongly taken by the enemy would still look active.
    w.frames(1);
    EXPECT_TRUE(w.active("Orb"));
    w.touch(*w.find("Orb"), *w.find("Baby"));
    EXPECT_TRUE(w.active("Orb")) << "still there for the other volumes touching it in this step";
    w.frames(1);
    EXPECT_FALSE(w.active("Orb"));
}

} // namespace
