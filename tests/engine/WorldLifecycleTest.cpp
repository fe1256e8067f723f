/*
 * Drives a World by hand, frame by frame, and compares the callbacks it makes with an exact
 * expected order. Small Behaviour subclasses append "name:Callback" strings to one shared log,
 * which a test empties after its set-up so that the next comparison covers only the step under
 * test. Other tests check object state directly: handles, searches by name and tag, scene changes,
 * world poses and a singleton that outlives its scene. Frame lengths matter throughout, because a
 * fixed step falls due after 0.02 s of accumulated time and would add FixedUpdate entries to the
 * log.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// Shared by all the recording classes, so the order of entries across different objects is kept as
// well as the order within one. It outlives each World, which lets callbacks be logged at any
// point of a world's life.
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
    // Reads the object's name like the others, so the world has to keep the GameObject usable
    // until onDestroy has returned.
    void onDestroy() override { g_calls.push_back(gameObject().name() + ":OnDestroy"); }
};

class WorldTest : public ::testing::Test {
protected:
    // The log is global and outlasts the fixture, so entries from an earlier test would otherwise
    // show up in this one's first comparison.
    void SetUp() override { g_calls.clear(); }
    // Hands over the log and leaves it empty in one step. Calling it without using the result
    // discards the set-up's callbacks, so a comparison sees only what happened since the last
    // call.
    std::vector<std::string> take() { return std::exchange(g_calls, {}); }
    World world;
};

using Calls = std::vector<std::string>;

// Awake and OnEnable come as a pair for each object, parent before child, and both pairs are
// complete before the first Start. The single frame of 1/60 s is shorter than the 0.02 s fixed
// step, so no FixedUpdate is expected in the list.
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

// Switching the parent off leaves the child's own flag alone: activeSelf stays true while
// activeInHierarchy turns false, and that is what brings the child back when the parent returns.
// The two 0.01 s frames add up to a whole fixed step, so the empty log also shows that an inactive
// object gets no FixedUpdate.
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
    // Must come before addComponent: on a live object the component would awake as soon as it is
    // added, and there would be no first activation left to observe.
    o->setActive(false);
    auto* r = o->addComponent<Recorder>();
    EXPECT_TRUE(take().empty());
    r->setEnabled(false);
    o->setActive(true);
    EXPECT_EQ(take(), (Calls{"O:Awake"})) << "a disabled behaviour still awakes, but is not enabled";
    world.frame(0.01f);
    EXPECT_TRUE(take().empty()) << "no Start while disabled";
    r->setEnabled(true);
    // This frame brings the total to 0.01 + 0.005 = 0.015 s, still under one fixed step, so the
    // expected list holds no FixedUpdate.
    world.frame(0.005f);
    EXPECT_EQ(take(), (Calls{"O:OnEnable", "O:Start", "O:Update", "O:LateUpdate"}));
}

TEST_F(WorldTest, FixedStepsFollowTheScaledAccumulator) {
    world.createObject("F")->addComponent<Recorder>();
    // A frame of zero length gets Start out of the way without adding anything to the accumulator,
    // so the counts below begin from exactly 0.
    world.frame(0.0f);
    take();
    world.frame(0.05f); // 2 fixed steps, 0.01 s carried over
    auto calls = take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "F:FixedUpdate"), 2);
    // The 0.01 s left from 0.05 - 2 * 0.02 and this 0.01 s make one full step. Without the
    // carry-over the count would be 0.
    world.frame(0.01f);
    calls = take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "F:FixedUpdate"), 1);
    Time::setTimeScale(0.0f);
    // At scale 1 this would be worth five fixed steps. Update still runs once, since it goes by
    // frames and not by scaled time.
    world.frame(0.1f);
    calls = take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "F:FixedUpdate"), 0) << "time scale 0 freezes fixed steps";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "F:Update"), 1);
}

// Destroying the parent takes the child with it, but the callbacks and the release wait for the
// next frame call. From then on the raw pointers must not be followed; the handles can still be
// asked and read as empty.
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

// The label itself is never switched off, only the panel above it, so the searches have to go by
// the state of the whole chain of parents. The second argument of find lets inactive objects in,
// and a name with slashes is followed down from the root.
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
    // No frame runs between destroyScene and the search, so the scene's objects must be gone from
    // lookups as soon as the call returns.
    EXPECT_EQ(world.find("Go"), nullptr);
    EXPECT_EQ(world.find("Keep"), keep);
}

// A is moved and turned first, so that B's local pose has to be recalculated when it is attached.
// Had B kept (1, 0, 0) as a local position, it would end up at height 2 with its parent instead of
// at 0.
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

// Runs `action` in its Update, after recording it.
class Actor : public Recorder {
public:
    std::function<void()> action;
    void update() override {
        Recorder::update();
        // Empties the member before the call, so the action runs in one Update only, and the
        // function being run is a separate object that the change cannot overwrite through the
        // member.
        if (action) std::exchange(action, nullptr)();
    }
};

// Replaces only some of the frame callbacks, directly or through its base.
class OnlyLate : public Behaviour {
public:
    void lateUpdate() override { g_calls.push_back(gameObject().name() + ":LateUpdate"); }
};
// Declares no override of its own, so it gets LateUpdate only if the world also notices callbacks
// replaced in a base class.
class FromBase : public OnlyLate {};
class OnlyFixed : public Behaviour {
public:
    void fixedUpdate() override { g_calls.push_back(gameObject().name() + ":FixedUpdate"); }
};

// The components go live in the order A, C, B and then A's second one, yet the frame callbacks
// follow creation: A, A, B, C. Start is the exception and follows the order of going live, so B's
// comes before that of A's late component. C was started in the first frame and is not started
// again.
TEST_F(WorldTest, CallbacksRunInCreationOrderWhateverOrderTheObjectsWentLiveIn) {
    GameObject* a = world.createObject("A");
    GameObject* b = world.createObject("B");
    GameObject* c = world.createObject("C");
    b->setActive(false);
    for (GameObject* o : {a, b, c}) o->addComponent<Recorder>();
    auto* late = a->addComponent<Recorder>();
    late->setEnabled(false);
    world.frame(0.01f);
    take();
    c->setActive(false);
    c->setActive(true);
    b->setActive(true);
    late->setEnabled(true);
    take();
    // With the 0.01 s of the first frame this completes exactly one fixed step, hence one
    // FixedUpdate for each component.
    world.frame(0.01f);
    EXPECT_EQ(take(), (Calls{"B:Start", "A:Start", "A:FixedUpdate", "A:FixedUpdate", "B:FixedUpdate",
                             "C:FixedUpdate", "A:Update", "A:Update", "B:Update", "C:Update", "A:LateUpdate",
                             "A:LateUpdate", "B:LateUpdate", "C:LateUpdate"}));
}

// The zero-length frame uses up the Start calls, and 0.02 s then gives a single fixed step. A
// callback that a class does not replace leaves no trace in the log, so what this pins down is
// that none of the replaced ones is missed or repeated.
TEST_F(WorldTest, ClassesGetEveryCallbackTheyReplaceAndNoOther) {
    world.createObject("L")->addComponent<OnlyLate>();
    world.createObject("D")->addComponent<FromBase>();
    world.createObject("F")->addComponent<OnlyFixed>();
    world.createObject("R")->addComponent<Actor>();
    world.frame(0.0f);
    take();
    world.frame(0.02f);
    EXPECT_EQ(take(), (Calls{"F:FixedUpdate", "R:FixedUpdate", "R:Update", "L:LateUpdate", "D:LateUpdate",
                             "R:LateUpdate"}));
}

// What the objects after it see of changes one object's Update makes: the walk goes on in creation
// order over what is live at each step, and an object that starts living now joins only if it comes
// later. E, A and L are created in that order; A makes the change.
TEST_F(WorldTest, ChangesMadeDuringUpdateReachOnlyTheObjectsStillAhead) {
    struct Case {
        const char* what;
        char offBefore; // 'E' or 'L': switched off a frame before, so it is off the frame's lists
        std::function<void(GameObject& early, GameObject& late)> change;
        Calls expected;
    };
    const std::vector<Case> cases = {
        {"an earlier object switched on waits for the next pass", 'E',
         [](GameObject& early, GameObject&) { early.setActive(true); },
         {"A:Update", "E:OnEnable", "L:Update", "E:LateUpdate", "A:LateUpdate", "L:LateUpdate"}},
        {"a later object switched on runs in this pass", 'L',
         [](GameObject&, GameObject& late) { late.setActive(true); },
         {"E:Update", "A:Update", "L:OnEnable", "L:Update", "E:LateUpdate", "A:LateUpdate", "L:LateUpdate"}},
        {"a later object switched off and on again runs in this pass", ' ',
         [](GameObject&, GameObject& late) {
             late.setActive(false);
             late.setActive(true);
         },
         {"E:Update", "A:Update", "L:OnDisable", "L:OnEnable", "L:Update", "E:LateUpdate", "A:LateUpdate",
          "L:LateUpdate"}},
        {"a later object switched off is skipped", ' ',
         [](GameObject&, GameObject& late) { late.setActive(false); },
         {"E:Update", "A:Update", "L:OnDisable", "E:LateUpdate", "A:LateUpdate"}},
        {"a later object destroyed is skipped", ' ',
         [](GameObject&, GameObject& late) { late.world().destroy(&late); },
         {"E:Update", "A:Update", "E:LateUpdate", "A:LateUpdate", "L:OnDisable", "L:OnDestroy"}},
        {"a new object waits for its Start", ' ',
         [](GameObject& early, GameObject&) { early.world().createObject("N")->addComponent<Recorder>(); },
         {"E:Update", "A:Update", "N:Awake", "N:OnEnable", "L:Update", "E:LateUpdate", "A:LateUpdate",
          "L:LateUpdate"}},
    };
    // Three frames make 0.015 s, below the 0.02 s of a fixed step.
    constexpr float kDt = 0.005f; // no fixed step in these few frames
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a world of its own, so neither its objects nor its accumulated time affect
        // the next one.
        World w;
        GameObject* early = w.createObject("E");
        early->addComponent<Recorder>();
        auto* actor = w.createObject("A")->addComponent<Actor>();
        GameObject* late = w.createObject("L");
        late->addComponent<Recorder>();
        w.frame(kDt);
        if (c.offBefore == 'E') early->setActive(false);
        if (c.offBefore == 'L') late->setActive(false);
        // Runs with the object already off, so the world has dropped it from its lists before the
        // change switches it on again.
        w.frame(kDt);
        take();
        // Captures by reference, which holds because the action is used up in the frame just
        // below, while the case and both objects still exist.
        actor->action = [&] { c.change(*early, *late); };
        w.frame(kDt);
        EXPECT_EQ(take(), c.expected);
    }
}

TEST_F(WorldTest, TagSearchesFollowEveryChangeThatCouldMoveTheirAnswer) {
    // Canvas/{P1/{T1, Q/T2}, P2/T3}, and a dormant D/T4.
    GameObject* canvas = world.createObject("Canvas");
    GameObject* p1 = world.createObject("P1", &canvas->transform());
    GameObject* t1 = world.createObject("T1", &p1->transform());
    GameObject* q = world.createObject("Q", &p1->transform());
    GameObject* t2 = world.createObject("T2", &q->transform());
    GameObject* p2 = world.createObject("P2", &canvas->transform());
    GameObject* t3 = world.createObject("T3", &p2->transform());
    GameObject* d = world.createDormantObject("D");
    GameObject* t4 = world.createDormantObject("T4", &d->transform());
    for (GameObject* t : {t1, t2, t3, t4}) t->setTag("Toy");

    auto names = [&] {
        std::string out;
        for (GameObject* o : world.findAllWithTag("Toy")) out += o->name() + " ";
        return out;
    };
    // The reference answer: a fresh walk of the hierarchy that compares tags one by one, in
    // hierarchy order and without inactive objects. The search must match it in content and in
    // order after each change.
    auto walked = [&] {
        std::string out;
        world.forEachInHierarchy(
            [&](GameObject& o) {
                if (o.compareTag("Toy")) out += o.name() + " ";
                return true;
            },
            false);
        return out;
    };
    // The steps build on one another and their order matters: T2 has to be under P2 before P2 is
    // destroyed, for example. A step added in the middle can alter what the later ones test and
    // the final answer.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a parent switched off", [&] { p1->setActive(false); }},
        {"and on again", [&] { p1->setActive(true); }},
        {"a tag taken away", [&] { t3->setTag("Untagged"); }},
        {"and given back", [&] { t3->setTag("Toy"); }},
        {"an untagged parent moved under another, its toy with it", [&] { q->transform().setParent(&p2->transform()); }},
        {"moved under another parent", [&] { t2->transform().setParent(&p2->transform()); }},
        {"moved among its siblings", [&] { t2->transform().setAsFirstSibling(); }},
        {"an untagged parent moved among its siblings", [&] { p2->transform().setAsFirstSibling(); }},
        {"a dormant subtree woken", [&] { world.wake(*d); }},
        {"a parent on its way out", [&] { world.destroy(p2); }},
        {"the end of the frame", [&] { world.frame(0.01f); }},
        {"a new object tagged", [&] { world.createObject("T5", &canvas->transform())->setTag("Toy"); }},
        {"one destroyed at once", [&] { world.destroyImmediate(t1); }},
        {"a new object under a parent on its way out",
         [&] {
             // (Q went with P2 at the end of the frame above: a parent of its own for this one.)
             GameObject* r = world.createObject("R", &canvas->transform());
             world.destroy(r);
             world.createObject("T6", &r->transform())->setTag("Toy");
         }},
    };
    EXPECT_EQ(names(), "T1 T2 T3 ");
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        names(); // the answer before the change is the one that must not stick
        change();
        EXPECT_EQ(names(), walked());
    }
    // T2 and T3 went with P2, T1 was destroyed at once, and T6 does not count because its parent
    // is on its way out. That leaves T5 under Canvas, then T4 under the later root D.
    EXPECT_EQ(names(), "T5 T4 ");
}

} // namespace

#include "engine/core/SurvivingSingleton.h"

namespace {

class Manager : public engine::SurvivingSingleton<Manager> {
public:
    int starts = 0;
    void start() override { ++starts; }
};

// The first instance is created in an ordinary scene and must have moved itself to the persistent
// one, or destroyScene would take it along. The second knows it is a duplicate as soon as it is
// added, but is removed only during the next frame, so the count of one is checked after that.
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
    // Still one after two frames and a scene change: surviving must not start the first instance
    // again.
    EXPECT_EQ(first->starts, 1);
    EXPECT_EQ(world.findObjectsOfType<Manager>().size(), 1u);
    EXPECT_EQ(world.find("Level"), nullptr);
    EXPECT_EQ(first->gameObject().scene(), World::kPersistentScene);
}

} // namespace
