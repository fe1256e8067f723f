/*
 * Checks immediate, end-of-frame and asynchronous scene switches of the single shared
 * SceneManager, using scene files written to a temporary folder. The fixture points the asset root
 * at that folder, makes loading deterministic and slows it to two objects an update, so that
 * progress can be predicted step by step. Tests advance with step(), which runs a world frame
 * before the manager's update. Life components write their callbacks to one shared log, from which
 * the tests read the order of destruction and waking. Manager and asset root outlive a test, so
 * SetUp and TearDown have to put them back.
 */
#include "engine/scene/SceneManager.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_life;

// Scene files name this component as TestLife. An entry is the object's name plus the callback,
// such as A1:Awake, and objects without the component leave no trace.
class Life : public Behaviour {
public:
    void awake() override { g_life.push_back(gameObject().name() + ":Awake"); }
    void start() override { g_life.push_back(gameObject().name() + ":Start"); }
    void onDestroy() override { g_life.push_back(gameObject().name() + ":OnDestroy"); }
};

constexpr float kFrame = 1.0f / 60.0f;

// Four scenes: 0 and 1 small, 2 with five objects (to watch progress climb), 3 not JSON.
class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry outlives the fixture while SetUp runs for every test, so the static
        // initialiser adds the type a single time.
        static const bool once = [] {
            ComponentRegistry::instance().add<Life>("TestLife");
            return true;
        }();
        (void)once;
        g_life.clear();
        Log::clearHistory();
        previousRoot_ = Assets::root();
        // mkdtemp replaces the six X in place, so it needs a writable buffer, and the string holds
        // the real folder name afterwards. On failure it returns null and SetUp ends here.
        std::string pattern = (fs::temp_directory_path() / "th-scenes-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        Assets::setRoot(dir_);
        write("build.json",
              R"({"scenes": ["scenes/a.json", "scenes/b.json", "scenes/c.json", "scenes/broken.json"]})");
        write("scenes/a.json",
              R"({"objects": [{"name": "A1", "components": [{"type": "TestLife"}]}, {"name": "A2"}]})");
        write("scenes/b.json", R"({"objects": [{"name": "B1", "components": [{"type": "TestLife"}]}]})");
        // Children count as objects, which gives five, but only C1, C4 and C5 are roots, and only
        // C1 and C5 write to the log.
        write("scenes/c.json", R"({"objects": [
            {"name": "C1", "components": [{"type": "TestLife"}], "children": [{"name": "C2"}, {"name": "C3"}]},
            {"name": "C4"}, {"name": "C5", "components": [{"type": "TestLife"}]}]})");
        write("scenes/broken.json", R"({"objects": [)");
        scenes().reset();
        scenes().setDeterministic(true);
        scenes().setObjectsPerUpdate(2);
    }
    // The world is still alive here, because the fixture's members are destroyed after TearDown.
    // The manager therefore lets go of pending loads before the world that holds their objects
    // disappears.
    void TearDown() override {
        scenes().reset();
        scenes().setDeterministic(false);
        scenes().setObjectsPerUpdate(SceneManager::kObjectsPerUpdate);
        Assets::setRoot(previousRoot_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static SceneManager& scenes() { return SceneManager::instance(); }
    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((dir_ / relative).parent_path());
        std::ofstream(dir_ / relative) << text;
    }
    // Names of the live roots, in order.
    std::vector<std::string> roots() const {
        std::vector<std::string> out;
        for (auto* r : world.roots())
            out.push_back(r->name());
        return out;
    }
    // The order decides what a test sees: a switch requested with loadScene happens inside
    // world.frame, while asynchronous loads advance and activate in update, after the frame's
    // callbacks have run.
    void step() {
        world.frame(kFrame);
        scenes().update(world);
    }
    // Steps until `load` is held at 0.9 (or 50 frames), returning every progress seen after each step.
    std::vector<float> stepUntilHeld(const AsyncLoad& load) {
        std::vector<float> seen;
        // Progress is tested before stepping, so a load already at 0.9 gives an empty list and no
        // frame runs. The limit keeps a stuck load from hanging the test.
        for (int i = 0; i < 50 && load.progress() < 0.9f; ++i) {
            step();
            seen.push_back(load.progress());
        }
        return seen;
    }

    World world;

private:
    fs::path previousRoot_;
    fs::path dir_;
};

using Names = std::vector<std::string>;

TEST_F(SceneManagerTest, LoadSceneNowReplacesTheSceneButNotThePersistentObjects) {
    std::vector<int> loaded;
    // The listener writes to a local vector and the manager outlives the test, so the token is
    // needed to unsubscribe at the end.
    auto token = scenes().sceneLoaded.subscribe([&](int i) { loaded.push_back(i); });
    ASSERT_TRUE(scenes().loadSceneNow(0));
    EXPECT_EQ(scenes().sceneCount(), 4) << "the build list is read on first use";
    EXPECT_EQ(roots(), (Names{"A1", "A2"}));
    GameObject* keeper = world.createObject("Keeper");
    world.dontDestroyOnLoad(keeper);
    g_life.clear();

    ASSERT_TRUE(scenes().loadSceneNow(1));
    EXPECT_EQ(roots(), (Names{"Keeper", "B1"}));
    // B1:Start is absent because no frame has run since the switch.
    EXPECT_EQ(g_life, (Names{"A1:OnDestroy", "B1:Awake"})) << "the old scene goes before the new one wakes";
    EXPECT_EQ(scenes().activeSceneIndex(), 1);
    EXPECT_EQ(world.activeScene(), 1);
    EXPECT_EQ(world.find("B1")->scene(), 1);
    EXPECT_EQ(loaded, (std::vector<int>{0, 1}));

    EXPECT_FALSE(scenes().loadSceneNow(3)) << "a file that is not JSON";
    EXPECT_EQ(roots(), (Names{"Keeper", "B1"})) << "the current scene stays";
    EXPECT_EQ(scenes().activeSceneIndex(), 1);
    scenes().sceneLoaded.unsubscribe(token);
}

TEST_F(SceneManagerTest, AnIndexOutsideTheBuildListLogsAndChangesNothing) {
    ASSERT_TRUE(scenes().loadSceneNow(0));
    for (int index : {-1, 4}) {
        SCOPED_TRACE(index);
        const std::string message = "Scene " + std::to_string(index) + " is not in the build list (4 scenes)";
        // Clearing before each of the three calls ties the message to the call just made.
        Log::clearHistory();
        EXPECT_FALSE(scenes().loadSceneNow(index));
        EXPECT_TRUE(Log::historyContains(message));
        Log::clearHistory();
        scenes().loadScene(index);
        EXPECT_TRUE(Log::historyContains(message));
        Log::clearHistory();
        auto load = scenes().loadSceneAsync(index);
        EXPECT_TRUE(Log::historyContains(message));
        EXPECT_TRUE(load->failed());
        EXPECT_TRUE(load->isDone());
        // loadScene acts at the end of a frame, so a wrongly queued switch would show only after
        // this step.
        step();
        EXPECT_EQ(roots(), (Names{"A1", "A2"}));
        EXPECT_EQ(scenes().activeSceneIndex(), 0);
    }
}

TEST_F(SceneManagerTest, LoadSceneSwitchesAtTheEndOfTheFrame) {
    ASSERT_TRUE(scenes().loadSceneNow(0));
    scenes().loadScene(1);
    EXPECT_EQ(roots(), (Names{"A1", "A2"}));
    world.frame(kFrame);
    EXPECT_EQ(roots(), (Names{"B1"}));
    EXPECT_EQ(scenes().activeSceneIndex(), 1);
}

TEST_F(SceneManagerTest, AsyncLoadClimbsIsHeldAtNineTenthsAndSwitchesWhenAllowed) {
    ASSERT_TRUE(scenes().loadSceneNow(0));
    GameObject* keeper = world.createObject("Keeper");
    world.dontDestroyOnLoad(keeper);
    int loadedEvents = 0;
    auto token = scenes().sceneLoaded.subscribe([&](int i) { loadedEvents += i == 2; });
    // Lets A1:Start happen before the log is cleared; otherwise it would appear in the waiting
    // frames and the log would not stay empty.
    step();
    g_life.clear();

    auto load = scenes().loadSceneAsync(2);
    load->allowSceneActivation = false;
    EXPECT_EQ(load->progress(), 0.0f);
    const auto seen = stepUntilHeld(*load);
    // 5 objects to create and 5 to fill in, 2 a frame: read + 2/10, 4/10, 6/10, 8/10, done.
    const std::vector<float> expected = {0.9f * (0.3f + 0.7f * 0.2f), 0.9f * (0.3f + 0.7f * 0.4f),
                                         0.9f * (0.3f + 0.7f * 0.6f), 0.9f * (0.3f + 0.7f * 0.8f), 0.9f};
    // Vectors of float compare exactly, so the expected terms have to round as the loader's do.
    // Reading counts for 0.3 and the ten units of work share 0.7, all scaled by 0.9: two units
    // give 0.9 × 0.44 = 0.396, then 0.522, 0.648, 0.774 and 0.9.
    EXPECT_EQ(seen, expected) << "deterministic: the same frames see the same progress";

    for (int i = 0; i < 3; ++i)
        step();
    EXPECT_EQ(load->progress(), 0.9f) << "held while activation is not allowed";
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(world.find("C1", true), nullptr) << "the waiting scene is invisible";
    EXPECT_NE(world.find("A1"), nullptr);
    EXPECT_TRUE(g_life.empty()) << "nothing of the waiting scene awakes";

    load->allowSceneActivation = true;
    step();
    EXPECT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(roots(), (Names{"Keeper", "C1", "C4", "C5"}));
    EXPECT_EQ(g_life, (Names{"A1:OnDestroy", "C1:Awake", "C5:Awake"}));
    EXPECT_EQ(scenes().activeSceneIndex(), 2);
    EXPECT_EQ(world.activeScene(), 2);
    EXPECT_EQ(loadedEvents, 1);
    // Activation came after the world frame of the previous step, so Start has to wait for this
    // one.
    step();
    EXPECT_EQ(g_life.back(), "C5:Start");
    scenes().sceneLoaded.unsubscribe(token);
}

TEST_F(SceneManagerTest, OfTwoPendingLoadsTheFirstAllowedWinsAndTheOtherIsDropped) {
    ASSERT_TRUE(scenes().loadSceneNow(0));
    auto first = scenes().loadSceneAsync(1);
    auto second = scenes().loadSceneAsync(2);
    first->allowSceneActivation = false;
    second->allowSceneActivation = false;
    stepUntilHeld(*second);
    ASSERT_EQ(first->progress(), 0.9f);
    // objectCount includes dormant objects: two of scene 0, one of scene 1 and five of scene 2.
    EXPECT_EQ(world.objectCount(), 2u + 1u + 5u) << "both scenes are built, dormant, beside the current one";

    second->allowSceneActivation = true;
    step();
    EXPECT_TRUE(second->isDone());
    EXPECT_FALSE(second->failed());
    EXPECT_TRUE(first->isDone()) << "so that a routine waiting on it ends";
    EXPECT_TRUE(first->failed());
    EXPECT_EQ(roots(), (Names{"C1", "C4", "C5"}));
    EXPECT_EQ(world.objectCount(), 5u) << "the dropped load's objects are gone";

    first->allowSceneActivation = true;
    step();
    EXPECT_EQ(scenes().activeSceneIndex(), 2) << "a dropped load never activates";
}

TEST_F(SceneManagerTest, WhenTwoLoadsAreReadyAndAllowedTheFirstStartedWins) {
    // Room for the 10 units of scene 2 and the 2 of scene 1, so both loads are ready in one step
    // and only the starting order can decide.
    scenes().setObjectsPerUpdate(100);
    ASSERT_TRUE(scenes().loadSceneNow(0));
    auto first = scenes().loadSceneAsync(2);
    auto second = scenes().loadSceneAsync(1);
    step();
    EXPECT_TRUE(first->isDone());
    EXPECT_FALSE(first->failed());
    EXPECT_TRUE(second->failed());
    EXPECT_EQ(scenes().activeSceneIndex(), 2);
    EXPECT_EQ(roots(), (Names{"C1", "C4", "C5"}));
}

TEST_F(SceneManagerTest, ASceneReloadingItselfKeepsItsNewCopy) {
    ASSERT_TRUE(scenes().loadSceneNow(1));
    // The new object has the same name, so a handle is used to show that the old one died.
    Handle<GameObject> old = world.find("B1");
    step();
    g_life.clear();
    auto reload = scenes().loadSceneAsync(1);
    // One object to create and one to fill in make 2 units, the whole budget of an update, so a
    // single step loads and activates.
    step();
    ASSERT_TRUE(reload->isDone());
    EXPECT_FALSE(old);
    EXPECT_EQ(roots(), (Names{"B1"})) << "the new objects carry the same scene id as the old ones";
    EXPECT_EQ(g_life, (Names{"B1:OnDestroy", "B1:Awake"}));
}

TEST_F(SceneManagerTest, AnImmediateSwitchLeavesPendingLoadsAlone) {
    ASSERT_TRUE(scenes().loadSceneNow(0));
    auto load = scenes().loadSceneAsync(2);
    load->allowSceneActivation = false;
    step();
    ASSERT_TRUE(scenes().loadSceneNow(1));
    EXPECT_EQ(roots(), (Names{"C1", "B1"})) << "the pending load's dormant root is still there";
    load->allowSceneActivation = true;
    // With activation allowed, progress may pass 0.9 and end the loop at 1; the extra step covers
    // a switch that is still to come.
    stepUntilHeld(*load);
    step();
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(roots(), (Names{"C1", "C4", "C5"}));
}

TEST_F(SceneManagerTest, WithoutDeterministicModeUpdatePollsTheWorkerUntilTheSceneIsIn) {
    scenes().setDeterministic(false);
    ASSERT_TRUE(scenes().loadSceneNow(0));
    auto load = scenes().loadSceneAsync(2);
    // The worker decides when the file is read, so the number of steps is not fixed. With 1 ms of
    // sleep a turn, the loop waits at least 2 seconds before giving up.
    for (int i = 0; i < 2000 && !load->isDone(); ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_EQ(roots(), (Names{"C1", "C4", "C5"}));
}

TEST_F(SceneManagerTest, AnAsyncLoadOfABrokenFileFailsAndTheSceneStays) {
    ASSERT_TRUE(scenes().loadSceneNow(0));
    auto load = scenes().loadSceneAsync(3);
    step();
    EXPECT_TRUE(load->failed());
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(Log::historyContains("broken.json: line 1"));
    EXPECT_EQ(roots(), (Names{"A1", "A2"}));
}

TEST_F(SceneManagerTest, ResetDestroysTheObjectsOfPendingLoads) {
    ASSERT_TRUE(scenes().loadSceneNow(0));
    auto load = scenes().loadSceneAsync(2);
    step();
    // Proves that the load had built something beside the two objects of scene 0, so the return to
    // 2 is the reset's work.
    ASSERT_GT(world.objectCount(), 2u);
    scenes().reset();
    EXPECT_TRUE(load->failed());
    EXPECT_EQ(world.objectCount(), 2u);
}

} // namespace
