#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneFile.h"
#include "game/Enemies/EnemyCollectiveController.h"
#include "game/GameRegistry.h"
#include "game/GameSCripts/LvlManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using engine::Json;

namespace {

class FieldBoundsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::registerEngineComponents();
        registerGameComponents();
    }
    void SetUp() override { engine::Log::clearHistory(); }

    // The errors of one object with one component of `type`, built dormant so no game code runs.
    std::vector<std::string> errorsOf(const std::string& type, const std::string& fields) {
        const Json document = {
            {"objects", Json::array({{{"name", "A"}, {"components", Json::array({{{"type", type}, {"fields", Json::parse(fields)}}})}}})}};
        engine::LoadReport report;
        report.logErrors = false;
        auto build = engine::SceneFile::beginBuild(world, engine::SceneFile::prepare(document, "bounds.json", report), 0);
        engine::SceneFile::continueBuild(*build, SIZE_MAX, report);
        for (engine::GameObject* r : engine::SceneFile::builtRoots(*build)) world.destroyImmediate(r);
        return report.errors;
    }

    engine::World world;
};

TEST_F(FieldBoundsTest, GameFieldsRefuseValuesOutsideTheirBounds) {
    const std::string at = "bounds.json: /objects/0/components/0/fields";
    struct Case {
        std::string type;
        std::string fields;
        std::string error; // after "<at>"
    };
    const std::vector<Case> cases = {
        {"LvlManager", R"({"LevelPrize": 4294967396})", "/LevelPrize: 4294967396 is out of range (0 to 1000000)"},
        {"LvlManager", R"({"LevelPrize": -5})", "/LevelPrize: -5 is out of range (0 to 1000000)"},
        {"LvlManager", R"({"totaltime": 0})", "/totaltime: 0 is out of range (1 to 3600)"},
        {"LvlManager", R"({"totaltime": 1e300})", "/totaltime: 1e+300 is out of range"},
        {"LvlManager", R"({"Mode": 9})", "/Mode: 9 is out of range (0 to 3)"},
        {"LvlManager", R"({"BreakableItems": -1})", "/BreakableItems: -1 is out of range (0 to 100000)"},
        {"B_ObjectPooler", R"({"_pools": [{"tag": "Coin", "size": 99999999999}]})",
         "/_pools/0/size: 99999999999 is out of range (0 to 10000)"},
        {"B_ObjectPooler", R"({"_pools": [{"tag": "Coin", "size": 3000000}]})",
         "/_pools/0/size: 3000000 is out of range (0 to 10000)"},
        {"B_ObjectPooler", R"({"_pools": [{"tag": "Coin", "size": -1}]})", "/_pools/0/size: -1 is out of range (0 to 10000)"},
        {"GoatAi", R"({"detectionRadius": 0})", "/detectionRadius: 0 is out of range (0.001 to 10000)"},
        {"HumansAi", R"({"detectionRadius": -3})", "/detectionRadius: -3 is out of range"},
        {"destroyMe", R"({"deathtimer": -1})", "/deathtimer: -1 is out of range (0 to 86400)"},
        {"ParticleSystem", R"({"maxParticles": 2000000000})", "/maxParticles: 2000000000 is out of range (0 to 10000)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type + " " + c.fields);
        const auto errors = errorsOf(c.type, c.fields);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(at + c.error, 0), 0u) << errors[0];
    }
    EXPECT_TRUE(errorsOf("LvlManager", R"({"LevelPrize": 750, "totaltime": 180, "BreakableItems": 12})").empty());
}

TEST_F(FieldBoundsTest, LevelCountersSaturateInsteadOfWrapping) {
    auto* level = world.createObject("Level")->addComponent<LvlManager>();
    level->ToyCollector(INT_MAX);
    level->ToyCollector(INT_MAX);
    EXPECT_EQ(level->toyCount(), INT_MAX);
    level->DesCoollector(INT_MIN);
    level->DesCoollector(-1);
    EXPECT_EQ(level->DesCount, INT_MIN);
    level->EnemyKiller(INT_MAX);
    level->EnemyKiller(1);
    EXPECT_EQ(level->GoatEnemyCount, INT_MAX);
    EXPECT_TRUE(engine::Log::historyContains("LvlManager: the toy count cannot go past 2147483647; it stays there"));
    EXPECT_TRUE(engine::Log::historyContains("the caught goat count cannot go past 2147483647"));

    auto* squads = world.createObject("Squads")->addComponent<EnemyCollectiveController>();
    EXPECT_TRUE(squads->HumansOf(INT_MAX).empty()) << "the environment's group name is built without overflow";
}

} // namespace
