// The follow camera's shake: smooth noise, the cues that start it, and where it must stay still.

#include "LevelUiTestWorld.h"

#include "engine/core/Transform.h"
#include "engine/packages/CameraBrain.h"
#include "engine/packages/VirtualCamera.h"
#include "game/Player/CameraShake.h"
#include "game/Player/MotionSettings.h"
#include "game/Player/PlayerRunStats.h"

#include <cmath>
#include <gtest/gtest.h>

using levelui::component;
using levelui::object;

namespace {

// MotionSettings::reducedMotion outlives any one Rig, so the destructor puts it back to false;
// otherwise the "less motion" case would keep later cases still.
struct MotionGuard {
    ~MotionGuard() { MotionSettings::reducedMotion = false; }
};

// A brain and a shake on the main camera, showing a virtual camera that follows the baby.
struct Rig {
    levelui::TestWorld w;
    Rig() {
        w.build({object("Baby", {component("PlayerRunStats")}),
                 object("Follow", {component("VirtualCamera", {{"follow", "Baby"}})}),
                 object("Main", {component("Camera"), component("CameraBrain"), component("CameraShake")})});
        w.frames(2);
    }
    CameraShake& shake() { return *w.get<CameraShake>("Main"); }
    engine::CameraBrain& brain() { return *w.get<engine::CameraBrain>("Main"); }
};

} // namespace

TEST(CameraShake, NoiseIsBoundedSmoothAndDiffersByChannel) {
    float differs = 0.0f;
    for (float t = 0.0f; t < 40.0f; t += 0.01f) {
        const float n = CameraShake::Noise(t, 0);
        ASSERT_LE(std::abs(n), 1.0f) << t;
        // At most 0.04 of change over a step of 0.01 limits the slope to about 4 per unit of t, so
        // a break in the curve between two samples shows up here.
        ASSERT_LT(std::abs(CameraShake::Noise(t + 0.01f, 0) - n), 0.04f) << "a jump at " << t;
        // Keeps the widest gap between channels 0 and 1 at the same t; if the channel were ignored
        // it would stay at 0.
        differs = std::max(differs, std::abs(n - CameraShake::Noise(t, 1)));
    }
    EXPECT_GT(differs, 0.5f);
}

TEST(CameraShake, HardLandingsAloneShakeAndHarderOnesMore) {
    Rig r;
    const CameraShake& s = r.shake();
    EXPECT_EQ(s.LandingTrauma(4.0f), 0.0f) << "a hop";
    EXPECT_GT(s.LandingTrauma(7.0f), 0.0f);
    EXPECT_LT(s.LandingTrauma(7.0f), s.LandingTrauma(12.0f));
    // An impact of 40 has to give exactly the landingTrauma field, which makes that field the
    // ceiling and not a factor.
    EXPECT_FLOAT_EQ(s.LandingTrauma(40.0f), s.landingTrauma) << "capped";
}

TEST(CameraShake, ShakesThePictureOnlyAndNotWithLessMotionOrWithoutTheBrain) {
    struct Case {
        const char* what;
        bool reduced, brainOn;
        bool shakes;
    };
    for (const Case c : {Case{"in play", false, true, true}, Case{"less motion", true, true, false},
                         Case{"photo mode (brain off)", false, false, false}}) {
        // Declared before the Rig, so it is destroyed after it and the flag changes back only once
        // the world is gone.
        MotionGuard guard;
        Rig r;
        MotionSettings::reducedMotion = c.reduced;
        r.brain().setEnabled(c.brainOn);
        const glm::vec3 rest = r.w.find("Main")->transform().position();
        r.shake().AddTrauma(1.0f);
        float most = 0.0f;
        for (int i = 0; i < 10; ++i) {
            r.w.frames(1);
            // The largest offset of ten frames is kept because noise can pass close to zero in any
            // single one.
            most = std::max(most, r.shake().shakeOffset);
            // Taken back after the frame: whatever reads the camera between frames sees it unshaken.
            EXPECT_EQ(r.w.find("Main")->transform().position(), rest) << c.what;
        }
        EXPECT_EQ(most > 0.0f, c.shakes) << c.what;
        // Each axis moves by at most maxOffset, so the longest possible offset is the diagonal:
        // with a maxOffset of 0.1 that is about 0.173.
        EXPECT_LE(most, r.shake().maxOffset * std::sqrt(3.0f)) << c.what;
    }
}

TEST(CameraShake, ACatchOfTheFollowedCharacterShakesAndTheShakeDiesAway) {
    Rig r;
    // Raising the count on the followed Baby is the whole cue; no call is made on the shake
    // itself.
    r.w.get<PlayerRunStats>("Baby")->deaths = 1;
    r.w.frames(1);
    EXPECT_EQ(r.shake().cues, 1);
    EXPECT_GT(r.shake().trauma, 0.8f);
    r.w.seconds(1.0);
    // Exact equality needs the decay to end at zero, not merely come close to it.
    EXPECT_EQ(r.shake().trauma, 0.0f);
    EXPECT_EQ(r.shake().shakeOffset, 0.0f);
}
