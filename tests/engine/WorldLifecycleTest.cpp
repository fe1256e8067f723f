#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> g_calls;

// Records every callback as "name:Callback".
class Recorder : public Behaviour {
public:
    void awake() override { g_calls.push_back(gameObject().name() + ":Awake"); }
    void onEnable() override { g_calls.push_back(gameObject().name() + ":OnEnable"); }
    void start() override { g_calls.push_back(gameObject().name() + ":Start"); }
    void update() override { g_calls.push_back(gameObject().name() + ":Update"); }
    void fixedUpdate() override { g_calls.push_back(gameObject().name() + ":FixedUpdate"); }
    void lateUpdate() override { g_calls.push_back(gameObject().name() + ":LateUpdate"); }
    void onDisable() override { g_calls.push_back(gameObject().name() + ":OnDisable"); }
    void onDestroy() override { g_calls.push_back(gameObject().name() + ":OnDestroy"); }
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    std::vector<std::string> take() { return std::exchange(g_calls, {}); }
    World world;
};

using Calls = std::vector<std::string>;

TEST_F(WorldTest, LoadedTogetherEveryAwakeRunsBeforeAnyStartAndStartBeforeUpdate) {
    GameObject* a = world.createDormantObject("A");
    GameObject* b = world.createDormantObject("B", &a->transform());
    a->addComponent<Recorder>();
    b->addComponent<Recorder>();
    EXPECT_TRUE(take().empty()) << "a dormant object gets no callbacks";
    world.wake(*a);
    EXPECT_EQ(take(), (Calls{"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable"}));
    world.frame(1.0f / 60.0f);
    EXPECT_EQ(take(), (Calls{"A:Start", "B:Start", "A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate"}));
}

TEST_F(WorldTest, ActivationChangesRunEnableAndDisableOnTheSubtree) {
    GameObject* parent = world.createObject("P");
    GameObject* child = world.createObject("C", &parent->transform());
    child->addComponent<Recorder>();
    world.frame(0.01f);
    take();
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(take(), (Calls{"C:OnDisable"}));
    world.frame(0.01f);
    EXPECT_TRUE(take().empty()) << "no Update while inactive";
    parent->setActive(true);
    EXPECT_EQ(take(), (Calls{"C:OnEnable"})) << "Awake and Start run only once";
}

TEST_F(WorldTest, InactiveObjectAwakesOnlyWhenFirstActivated) {
    GameObject* o = world.createObject("O");
    o->setActive(false);
    auto* r = o->addComponent<Recorder>();
    EXPECT_TRUE(take().empty());
    r->setEnabled(false);
    o->setActive(true);
    EXPECT_EQ(take(), (Calls{"O:Awake"})) << "a disabled behaviour still awakes, but is not enabled";
    world.frame(0.01f);
    EXPECT_TRUE(take().empty()) << "no Start while disabled";
    r->setEnabled(true);
    world.frame(0.005f);
    EXPECT_EQ(take(), (Calls{"O:OnEnable", "O:Start", "O:Update", "O:LateUpdate"}));
}

TEST_F(WorldTest, FixedStepsFollowTheScaledAccumulator) {
    world.createObject("F")->addComponent<Recorder>();
    world.frame(0.0f);
    take();
    world.frame(0.05f); // 2 fixed steps, 0.01 s carried over
    auto calls = take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "F:FixedUpdate"), 2);
    world.frame(0.01f);
    calls = take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "F:FixedUpdate"), 1);
    Time::setTimeScale(0.0f);
    world.frame(0.1f);
    calls = take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "F:FixedUpdate"), 0) << "time scale 0 freezes fixed steps";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "F:Update"), 1);
}

TEST_F(WorldTest, DestroyIsDeferredAndHandlesReadEmptyAfterwards) {
    GameObject* parent = world.createObject("P");
    GameObject* child = world.createObject("C", &parent->transform());
    auto* rec = child->addComponent<Recorder>();
    Handle<GameObject> hp(parent);
    Handle<GameObject> hc(child);
    Handle<Recorder> hr(rec);
    world.frame(0.01f);
    take();
    world.destroy(parent);
    EXPECT_TRUE(hp) << "still there until the end of the frame";
    EXPECT_TRUE(parent->isPendingDestroy());
    world.frame(0.01f);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hr);
    EXPECT_EQ(hr.get(), nullptr);
    EXPECT_EQ(take(), (Calls{"C:OnDisable", "C:OnDestroy"})) << "no Update after Destroy";
    EXPECT_EQ(world.find("P", true), nullptr);
}

TEST_F(WorldTest, FindByNamePathAndTag) {
    GameObject* canvas = world.createObject("Canvas");
    GameObject* panel = world.createObject("Panel", &canvas->transform());
    GameObject* label = world.createObject("Label", &panel->transform());
    label->setTag("Player");
    panel->setActive(false);
    EXPECT_EQ(world.find("Label"), nullptr) << "inactive objects are skipped by default";
    EXPECT_EQ(world.find("Label", true), label);
    EXPECT_EQ(world.find("Canvas/Panel/Label", true), label);
    EXPECT_EQ(world.find("Canvas/Nope", true), nullptr);
    EXPECT_EQ(world.findWithTag("Player"), nullptr);
    panel->setActive(true);
    EXPECT_EQ(world.findWithTag("Player"), label);
    EXPECT_EQ(label->path(), "Canvas/Panel/Label");
}

TEST_F(WorldTest, DontDestroyOnLoadSurvivesDestroyScene) {
    GameObject* keep = world.createObject("Keep");
    world.createObject("Go");
    world.dontDestroyOnLoad(keep);
    world.destroyScene(world.activeScene());
    EXPECT_EQ(world.find("Go"), nullptr);
    EXPECT_EQ(world.find("Keep"), keep);
}

TEST_F(WorldTest, ReparentingKeepsWorldPose) {
    GameObject* a = world.createObject("A");
    GameObject* b = world.createObject("B");
    a->transform().setPosition({1, 2, 3});
    a->transform().setEulerAngles({0, 90, 0});
    b->transform().setPosition({1, 0, 0});
    b->transform().setParent(&a->transform());
    glm::vec3 p = b->transform().position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    glm::vec3 f = a->transform().forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    b->transform().lookAt({5, 0, 0});
    glm::vec3 fb = b->transform().forward();
    EXPECT_NEAR(fb.x, 1, 1e-4);
    EXPECT_NEAR(fb.z, 0, 1e-4);
}

} // namespace

#include "engine/core/SurvivingSingleton.h"

namespace {

class Manager : public engine::SurvivingSingleton<Manager> {
public:
    int starts = 0;
    void start() override { ++starts; }
};

TEST(SurvivingSingletonTest, FirstSurvivesSceneChangesAndLaterCopiesRemoveThemselves) {
    World world;
    Manager* first = world.createObject("Audio")->addComponent<Manager>();
    world.createObject("Level");
    world.frame(0.01f);
    EXPECT_EQ(Manager::instance(), first);

    world.destroyScene(world.activeScene()); // the next scene replaces this one...
    world.setActiveScene(1);
    Manager* second = world.createObject("Audio")->addComponent<Manager>(); // ...and brings its own copy
    EXPECT_TRUE(second->isDuplicate());
    world.frame(0.01f);
    EXPECT_EQ(Manager::instance(), first);
    EXPECT_EQ(first->starts, 1);
    EXPECT_EQ(world.findObjectsOfType<Manager>().size(), 1u);
    EXPECT_EQ(world.find("Level"), nullptr);
    EXPECT_EQ(first->gameObject().scene(), World::kPersistentScene);
}

} // namespace
