/*
 * Checks that bad numbers and broken asset files are refused with an exact message that names the
 * place of the fault. One fixture builds a single object from JSON in a bare world and collects
 * the load errors; a second, derived from it, writes a small assets folder to a temporary
 * directory and runs the validator over it. Between them, a test drives the level's counters past
 * the ends of int. The component types must be registered before any build, and the assets root is
 * shared by the process, so the second fixture puts it back.
 */
#include "engine/core/Log.h"
#include "engine/scene/AssetValidator.h"
#include "engine/core/World.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneFile.h"
#include "game/Enemies/EnemyCollectiveController.h"
#include "game/GameRegistry.h"
#include "game/GameSCripts/LvlManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using engine::Json;

namespace {

class FieldBoundsTest : public ::testing::Test {
protected:
    // Registration is needed once per suite, not per test. AssetCheckTest inherits this, so its
    // validator knows the game's component types as well.
    static void SetUpTestSuite() {
        engine::registerEngineComponents();
        registerGameComponents();
    }
    // The saturation test searches the log history, so lines from earlier tests must be gone.
    void SetUp() override { engine::Log::clearHistory(); }

    // The errors of one object with one component of `type`, built dormant so no game code runs.
    std::vector<std::string> errorsOf(const std::string& type, const std::string& fields) {
        const Json document = {
            {"objects", Json::array({{{"name", "A"}, {"components", Json::array({{{"type", type}, {"fields", Json::parse(fields)}}})}}})}};
        engine::LoadReport report;
        // The errors are expected and are read from the report, so they are kept out of the log.
        report.logErrors = false;
        auto build = engine::SceneFile::beginBuild(world, engine::SceneFile::prepare(document, "bounds.json", report), 0);
        // The largest possible budget lets the build finish in this one call instead of being
        // spread over several.
        engine::SceneFile::continueBuild(*build, SIZE_MAX, report);
        // Removes what was built at once, so the next case starts with no object left over in the
        // shared world.
        for (engine::GameObject* r : engine::SceneFile::builtRoots(*build)) world.destroyImmediate(r);
        return report.errors;
    }

    engine::World world;
};

// Each case sets one field of one component, so the JSON path in front of the message is the same
// for all and only the field and its text vary.
TEST_F(FieldBoundsTest, GameFieldsRefuseValuesOutsideTheirBounds) {
    const std::string at = "bounds.json: /objects/0/components/0/fields";
    struct Case {
        std::string type;
        std::string fields;
        std::string error; // after "<at>"
    };
    // Some values are chosen to slip through a careless conversion. 4294967396 is 2^32 + 100, so
    // cut to 32 bits it would become 100, well within 0 to 1000000. Others sit just past an end,
    // such as direction 3 in a range of 0 to 2. For arrays the message names the element, as in
    // /velocity/1.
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
        {"Rigidbody", R"({"mass": 0})", "/mass: 0 is out of range (0.001 to 1000000)"},
        {"Rigidbody", R"({"velocity": [0, 1e9, 0]})", "/velocity/1: 1000000000.0 is out of range (-1000 to 1000)"},
        {"SphereCollider", R"({"radius": -1})", "/radius: -1 is out of range (0.001 to 10000)"},
        {"CapsuleCollider", R"({"direction": 3})", "/direction: 3 is out of range (0 to 2)"},
        {"BoxCollider", R"({"size": [1, -1, 1]})", "/size/1: -1 is out of range (0 to 10000)"},
        {"NavMeshAgent", R"({"speed": 1e6})", "/speed: 1000000.0 is out of range (0 to 100)"},
        {"NavMeshSurface", R"({"cellSize": 0.001})", "/cellSize: 0.001 is out of range (0.05 to 10)"},
        {"NavMeshSource", R"({"area": 99})", "/area: 99 is out of range (0 to 15)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type + " " + c.fields);
        const auto errors = errorsOf(c.type, c.fields);
        // Exactly one error: the refused value must not set off further complaints.
        ASSERT_EQ(errors.size(), 1u);
        // Only the beginning has to match, so a case may stop at "is out of range" and leave the
        // bounds unstated.
        EXPECT_EQ(errors[0].rfind(at + c.error, 0), 0u) << errors[0];
    }
    // Values inside the bounds must load without an error, or a check that refused everything
    // would pass the cases above.
    EXPECT_TRUE(errorsOf("LvlManager", R"({"LevelPrize": 750, "totaltime": 180, "BreakableItems": 12})").empty());
}

TEST_F(FieldBoundsTest, LevelCountersSaturateInsteadOfWrapping) {
    auto* level = world.createObject("Level")->addComponent<LvlManager>();
    level->ToyCollector(INT_MAX);
    // The count already stands at INT_MAX, so a plain addition here would overflow, which is
    // undefined for a signed int.
    level->ToyCollector(INT_MAX);
    EXPECT_EQ(level->toyCount(), INT_MAX);
    level->DesCoollector(INT_MIN);
    // The same at the lower end: one less than INT_MIN has to stay at INT_MIN.
    level->DesCoollector(-1);
    EXPECT_EQ(level->DesCount, INT_MIN);
    level->EnemyKiller(INT_MAX);
    level->EnemyKiller(1);
    EXPECT_EQ(level->GoatEnemyCount, INT_MAX);
    // Stopping at the limit is not silent: the log has to say which count was held.
    EXPECT_TRUE(engine::Log::historyContains("LvlManager: the toy count cannot go past 2147483647; it stays there"));
    EXPECT_TRUE(engine::Log::historyContains("the caught goat count cannot go past 2147483647"));

    auto* squads = world.createObject("Squads")->addComponent<EnemyCollectiveController>();
    EXPECT_TRUE(squads->HumansOf(INT_MAX).empty()) << "the environment's group name is built without overflow";
}

// A scratch assets folder of one scene in the build, checked by the game's validator.
class AssetCheckTest : public FieldBoundsTest {
protected:
    void SetUp() override {
        // The base version must still run, as overriding SetUp would otherwise drop the clearing
        // of the log.
        FieldBoundsTest::SetUp();
        previousRoot_ = engine::Assets::root();
        std::string pattern = (std::filesystem::temp_directory_path() / "th-assetcheck-XXXXXX").string();
        // mkdtemp writes the real name over the six X's in place, so it needs a writable buffer,
        // and `pattern` holds the finished path only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        engine::Assets::setRoot(dir_ / "assets");
    }
    void TearDown() override {
        // The root is restored first, so it never points at a folder that has been deleted.
        engine::Assets::setRoot(previousRoot_);
        std::error_code ec;
        // With the error code given, a failed removal does not throw out of TearDown.
        std::filesystem::remove_all(dir_, ec);
    }
    void write(const std::string& relative, const std::string& text) {
        const auto file = engine::Assets::root() / relative;
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the validator reads it.
        std::ofstream(file, std::ios::binary) << text;
    }
    // Starts from an empty folder each time, so no file of one case reaches the next. It then
    // writes a small valid set and lays the case's files over it: a case with "scenes/s.json"
    // replaces the default scene, while "data/extra.json" is added beside it. The result is the
    // validator's whole printed output.
    std::string validate(const std::map<std::string, std::string>& files) {
        std::filesystem::remove_all(engine::Assets::root());
        write("build.json", R"({"scenes": ["scenes/s.json"]})");
        write("scenes/s.json", R"({"objects": [{"name": "Root"}]})");
        write("animators/idle.json", R"({"states": [{"name": "Idle"}]})");
        // Has to come after the defaults, since writing the same path again replaces the file.
        for (const auto& [file, text] : files) write(file, text);
        std::ostringstream out;
        engine::AssetValidator::validateAll(out);
        return out.str();
    }
    std::filesystem::path dir_;
    std::filesystem::path previousRoot_;
};

// One object with one component, as the text of a scene.
std::string sceneWith(const std::string& type, const std::string& fields) {
    // `fields` is pasted in as raw JSON text, so it must be a complete object. This lets a case
    // carry a number such as 1e300 just as a file would.
    return R"({"objects": [{"name": "A", "components": [{"type": ")" + type + R"(", "fields": )" + fields + "}]}]}";
}

// Covers faults in names, paths, numbers and whole files, each as a small change to a set that is
// otherwise valid.
TEST_F(AssetCheckTest, TheValidatorRefusesWhatTheGameCouldNotUseAsIs) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::string error;
    };
    const std::string at = "assets/scenes/s.json: /objects/0/components/0/fields";
    // The two path cases differ from the missing ones: "/dev/zero" and "../x.json" must be refused
    // for where they point, with no word on whether such a file exists.
    const std::vector<Case> cases = {
        {"two siblings of one name", {{"scenes/s.json", R"({"objects": [{"name": "R", "children": [{"name": "A"}, {"name": "A"}]}]})"}},
         "assets/scenes/s.json: /objects/0/children/1: a sibling already has the name \"A\" (at /objects/0/children/0)"},
        {"two roots of one name", {{"scenes/s.json", R"({"objects": [{"name": "A"}, {"name": "A"}]})"}},
         "assets/scenes/s.json: /objects/1: a sibling already has the name \"A\""},
        {"a controller outside the folder", {{"scenes/s.json", sceneWith("Animator", R"({"controller": "/dev/zero"})")}},
         at + "/controller: \"/dev/zero\" is not a path inside the assets folder"},
        {"a controller that climbs out", {{"scenes/s.json", sceneWith("Animator", R"({"controller": "../x.json"})")}},
         at + "/controller: \"../x.json\" is not a path inside the assets folder"},
        {"a missing controller", {{"scenes/s.json", sceneWith("Animator", R"({"controller": "animators/none.json"})")}},
         at + "/controller: no file \"animators/none.json\" in the assets folder"},
        {"a missing mesh", {{"scenes/s.json", sceneWith("MeshRenderer", R"({"mesh": "models/none.obj"})")}},
         at + "/mesh: no file \"models/none.obj\" in the assets folder"},
        {"a missing sprite", {{"scenes/s.json", sceneWith("Image", R"({"sprite": "sprites/none.png"})")}},
         at + "/sprite: no file \"sprites/none.png\" in the assets folder"},
        {"a number too big for its field", {{"scenes/s.json", sceneWith("LvlManager", R"({"totaltime": 1e300})")}},
         at + "/totaltime: 1e+300 is out of range (1 to 3600)"},
        {"a zero radius", {{"scenes/s.json", sceneWith("GoatAi", R"({"detectionRadius": 0})")}},
         at + "/detectionRadius: 0 is out of range"},
        {"a NUL in a name", {{"scenes/s.json", R"({"objects": [{"name": "A\u0000"}]})"}},
         "assets/scenes/s.json: /objects/0/name: a name cannot contain a NUL character"},
        {"duplicate keys in a data file", {{"data/extra.json", R"({"a": 1, "a": 2})"}},
         "assets/data/extra.json: duplicate key \"a\""},
        {"a broken mixer layout", {{"audio/mixer.json", R"({"groups": [{"name": "Music", "parent": "Nowhere"}]})"}},
         "assets/audio/mixer.json: /groups/0/parent: no group named \"Nowhere\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = validate(c.files);
        // Searches the whole output, as the validator may print other lines round the expected
        // one.
        EXPECT_NE(out.find(c.error), std::string::npos) << out;
    }
    // The counterpart to the cases: a controller that exists and a mixer whose exposed name refers
    // to a real group must raise nothing.
    const std::string clean = validate({{"scenes/s.json", sceneWith("Animator", R"({"controller": "animators/idle.json"})")},
                                        {"audio/mixer.json", R"({"groups": [{"name": "Music"}], "exposed": {"music": "Music"}})"}});
    // The leading space matters: without it "10 errors" would match too.
    EXPECT_NE(clean.find(" 0 errors"), std::string::npos) << clean;
}

} // namespace
