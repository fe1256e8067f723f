// The coins' glints are four-point sparkles: the glint system takes the committed sprite, and a
// sprite that is not there leaves the round dots with one warning rather than a broken texture.

#include "LevelUiTestWorld.h"

#include "engine/render/ParticleSystem.h"
#include "game/Player/CoinGlints.h"

#include <gtest/gtest.h>

using levelui::component;
using levelui::object;

TEST(CoinSparkle, GlintsTakeTheSparkleSpriteOrStayRoundWhenItIsMissing) {
    struct Case {
        const char* sprite;
        const char* texture; // what the glint system draws with
        int warnings;
    };
    for (const Case c : {Case{"sprites/fx/sparkle.png", "sprites/fx/sparkle.png", 0}, Case{"sprites/fx/none.png", "", 1},
                         Case{"", "", 0}}) {
        levelui::TestWorld w;
        w.build({object("Glints", {component("ParticleSystem", {{"rateOverTime", 0}}),
                                   component("CoinGlints", {{"glints", "Glints"}, {"sprite", c.sprite}})})});
        w.frames(1);
        EXPECT_EQ(w.get<engine::ParticleSystem>("Glints")->texture, c.texture) << c.sprite;
        EXPECT_EQ(levelui::countLog("the glints stay round"), c.warnings) << c.sprite;
    }
}
