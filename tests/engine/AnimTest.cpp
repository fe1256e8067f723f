/*
 * Drives the animation components through a real World with fixed time steps, then checks the
 * state, parameters, events, log lines and part transforms that result. A typical test writes a
 * controller as JSON into its own temporary assets folder, attaches an Animator that loads it by
 * relative path, sets parameters and runs frames. Parameters set between frames are acted on by
 * the next frame, so expected values follow from counting frames. Log history, the controller
 * cache and the assets root are shared by the whole process, so the fixture resets them around
 * each test.
 */
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/RegisterAnimation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <unistd.h>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Receives animation events.
class AnimTestFeet : public Behaviour {
public:
    // Keeps the argument of each call in order, so one comparison checks both how often the event
    // fired and what it passed.
    std::vector<int> steps;
    int landings = 0;
    void step(int n) { steps.push_back(n); }
    void land() { ++landings; }
};

class AnimTest : public ::testing::Test {
protected:
    // The log is cleared because logged() counts over the whole history. The cache is cleared
    // because file names such as c1.json repeat from test to test with different contents.
    void SetUp() override {
        Log::clearHistory();
        AnimatorController::clearCache();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test processes running side by side apart, and the test name keeps
        // tests within one process apart.
        dir_ = fs::temp_directory_path() / ("th-anim-" + std::to_string(::getpid()) + "-" + info->name());
        fs::create_directories(dir_);
        // Must be read before setRoot replaces it: TearDown puts it back, and the shipped
        // controller test switches to it.
        shippedRoot_ = Assets::root();
        Assets::setRoot(dir_); // controller paths are relative to the assets folder
    }
    // Runs before the fixture's members are destroyed, so world still exists here. The error_code
    // overload keeps a failed delete from throwing, and remove_all deletes a symbolic link itself
    // without following it, which matters for the test that links to the parent folder.
    void TearDown() override {
        Assets::setRoot(shippedRoot_);
        AnimatorController::clearCache();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The temporary stream is destroyed at the end of its statement, so the text is flushed and
    // the file closed before the caller loads it. The bare name is returned because controllers
    // are addressed relative to the assets root, which is dir_ here.
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
        return name;
    }

    // Each call writes a new file (c1.json, c2.json and so on), so two animators made here do not
    // share a controller file even when the text is the same. With no object given, a new one
    // named "Char" is created.
    Animator* animator(const std::string& controllerText, GameObject* on = nullptr) {
        if (!on) on = world.createObject("Char");
        auto* a = on->addComponent<Animator>();
        a->setController(write("c" + std::to_string(++files_) + ".json", controllerText));
        return a;
    }

    // Adding 0.5 before the cast rounds to the nearest frame count. Float division can land just
    // below a whole number, and plain truncation would then lose a frame: 29.99 becomes 30 here,
    // not 29.
    void run(float seconds, float dt = 0.01f) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) world.frame(dt);
    }

    // Counts lines that contain the text, not occurrences within a line, since the history was
    // last cleared. Comparing with 1 therefore checks both that a message appeared and that it was
    // not repeated.
    static int logged(std::string_view text) {
        int n = 0;
        for (const auto& line : Log::history())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

    // The angle has no sign: a turn of -25 degrees about an axis also reads as 25. Checks built on
    // it test the size of a turn, not its direction.
    static float angleDegrees(const glm::quat& q) { return glm::degrees(glm::angle(q)); }

    // The test framework builds a new fixture for each test, so objects, systems and their
    // settings do not carry over.
    World world;
    fs::path dir_;
    fs::path shippedRoot_;
    int files_ = 0;
};

// No "default" is given, so the first state, Idle, is the start. Conditions appear in both
// accepted forms, a bare name and an object with "param". Durations of 0 make state changes
// immediate, which lets tests predict the state frame by frame.
const char* const kJumpController = R"({
  "parameters": [ {"name": "Jump", "type": "trigger"}, {"name": "Attack", "type": "trigger"} ],
  "states": [ {"name": "Idle"}, {"name": "Jump", "length": 0.5, "loop": false}, {"name": "Attack", "length": 0.3, "loop": false} ],
  "transitions": [
    {"from": "Any State", "to": "Jump", "conditions": ["Jump"], "duration": 0},
    {"from": "Jump", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0},
    {"from": "Idle", "to": "Attack", "conditions": [{"param": "Attack"}], "duration": 0},
    {"from": "Attack", "to": "Idle", "hasExitTime": true, "duration": 0}
  ] })";

// Times count from the first frame, which enters Jump at 0.01 s. Jump lasts 0.5 s, so it should
// end at about 0.51 s. Both triggers are set before then, and each must wait for a transition that
// can use it.
TEST_F(AnimTest, TriggerFiresOneTransitionOnceAndStaysSetUntilATransitionConsumesIt) {
    Animator* a = animator(kJumpController);
    a->setTrigger("Jump");
    world.frame(0.01f);
    EXPECT_TRUE(a->currentStateInfo().isName("Jump"));
    EXPECT_FALSE(a->getBool("Jump")) << "the transition consumed the trigger";

    // Attack only leaves Idle: set during the jump, it waits.
    a->setTrigger("Attack");
    run(0.3f);
    EXPECT_TRUE(a->currentStateInfo().isName("Jump"));
    EXPECT_TRUE(a->getBool("Attack"));
    // Set again while in Jump: Any State does not re-enter the state it is in, so it waits too.
    a->setTrigger("Jump");
    run(0.1f);
    EXPECT_TRUE(a->getBool("Jump"));
    // By now 0.4 s of the 0.5 s jump have played, which is 0.8. A restart by the second trigger
    // would leave at most 0.1 s, or 0.2.
    EXPECT_GT(a->currentStateInfo().normalizedTime, 0.7f) << "the jump was not restarted";
    // At the end of the jump both triggers are pending, and the Any State transition to Jump is
    // taken ahead of the one from Idle to Attack. At 0.56 s the new jump is about 0.05 s old, so
    // its normalized time is near 0.1.
    run(0.15f); // the jump ended at 0.51 s; the pending trigger started the next one
    EXPECT_TRUE(a->currentStateInfo().isName("Jump"));
    EXPECT_LT(a->currentStateInfo().normalizedTime, 0.2f);
    EXPECT_FALSE(a->getBool("Jump"));

    // The jump ends; Idle takes the pending attack; the attack ends; nothing fires again.
    std::vector<std::string> seen;
    // Records a name only when it changes. The 1.5 s cover the rest of the jump (about 0.45 s) and
    // the attack (0.3 s), leaving about as long again in which an unwanted extra transition would
    // show up.
    for (int i = 0; i < 150; ++i) {
        world.frame(0.01f);
        std::string s = a->currentStateInfo().name;
        if (seen.empty() || seen.back() != s) seen.push_back(s);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Jump", "Idle", "Attack", "Idle"}));
    EXPECT_FALSE(a->getBool("Attack"));
}

TEST_F(AnimTest, BoundMethodsReachTheAnimatorAndItsFieldsCopyItsState) {
    registerAnimationComponents();
    // The repeated call checks that registering twice leaves the type and its methods usable; the
    // lookups below run after it.
    registerAnimationComponents();
    Animator* a = animator(kJumpController);
    auto& r = ComponentRegistry::instance();
    const ComponentType* type = r.typeOf(*a);
    ASSERT_NE(type, nullptr);
    const MethodBinding* setTrigger = r.findMethod(*type, "SetTrigger");
    const MethodBinding* play = r.findMethod(*type, "Play");
    // An assertion that ends the test, because both pointers are dereferenced next.
    ASSERT_TRUE(setTrigger && play);
    setTrigger->call(*a, "Attack");
    EXPECT_TRUE(a->getBool("Attack"));
    // Playing a state directly sets no trigger, so "Jump" stays false. No frame runs in this test,
    // so the pending "Attack" cannot be consumed before the fields are saved.
    play->call(*a, "Jump");
    EXPECT_TRUE(a->currentStateInfo().isName("Jump"));

    // Cloning goes through the field list: the copy plays the same state with the same parameters.
    WorldReferences refs;
    const Json fields = saveFields(*a, refs);
    // The copy gets no setController call: its controller path, state and parameters must all
    // arrive through loadFields.
    auto* copy = world.createObject("Copy")->addComponent<Animator>();
    loadFields(*copy, fields, refs);
    EXPECT_EQ(copy->controller(), a->controller());
    EXPECT_TRUE(copy->currentStateInfo().isName("Jump"));
    EXPECT_TRUE(copy->getBool("Attack"));
    EXPECT_FALSE(copy->getBool("Jump"));
}

// The exit time of 0.5 in a 1 s state is crossed at 0.5 s, 1.5 s and so on. A condition that
// becomes true between two crossings waits for the next one, and only then does the 0.2 s blend
// begin.
TEST_F(AnimTest, ConditionWithExitTimeWaitsForTheCrossingAndBlends) {
    const std::string controller = R"({
      "parameters": [ {"name": "vertical", "type": "float"}, {"name": "Stop", "type": "bool"} ],
      "states": [ {"name": "Idle", "length": 1}, {"name": "Run", "length": 0.5} ],
      "transitions": [
        {"from": "Idle", "to": "Run", "conditions": [{"param": "vertical", "greater": 0.1}],
         "hasExitTime": true, "exitTime": 0.5, "duration": 0.2},
        {"from": "Run", "to": "Idle", "conditions": [{"param": "Stop", "is": true}], "duration": 0}
      ] })";
    Animator* early = animator(controller);
    // Runs in step with the first animator but keeps "vertical" at 0 past the first crossing, so
    // the two differ only in when the condition became true.
    Animator* late = animator(controller);
    early->setFloat("vertical", 0.5f);

    run(0.4f);
    EXPECT_TRUE(early->currentStateInfo().isName("Idle"));
    EXPECT_FALSE(early->isInTransition()) << "the exit time (0.5) is not reached yet";
    run(0.15f); // 0.55 s
    EXPECT_TRUE(early->isInTransition());
    EXPECT_TRUE(early->currentStateInfo().isName("Idle")) << "during the blend the current state is the one left";
    EXPECT_TRUE(early->nextStateInfo().isName("Run"));

    late->setFloat("vertical", 0.5f); // after this loop's crossing: waits for the next loop's
    // The blend of the first animator started at about 0.5 s and lasts 0.2 s, so it is over by
    // about 0.7 s and Run has become the current state.
    run(0.25f);                        // 0.8 s
    EXPECT_FALSE(early->isInTransition());
    EXPECT_TRUE(early->currentStateInfo().isName("Run"));
    EXPECT_TRUE(late->currentStateInfo().isName("Idle"));
    run(0.6f); // 1.4 s
    EXPECT_FALSE(late->isInTransition());
    run(0.15f); // 1.55 s
    EXPECT_TRUE(late->isInTransition());

    // "vertical" is still 0.5, but Idle starts again from 0 and has not reached its exit time, so
    // the animator does not go straight back to Run.
    early->setBool("Stop", true);
    world.frame(0.01f);
    EXPECT_TRUE(early->currentStateInfo().isName("Idle")) << "a zero-length transition switches at once";
    EXPECT_FALSE(early->isInTransition());
    EXPECT_TRUE(early->getBool("Stop")) << "bools are not consumed";
}

// Normalized time is elapsed time times the speeds, divided by the state's length. "Default" is 2
// s long, so 1 s gives 0.5 and 3 s give 1.5. It is listed second, which shows that the "default"
// key, not the order, picks the start.
TEST_F(AnimTest, StateInfoCountsLoopsAndFollowsSpeeds) {
    Animator* a = animator(R"({
      "parameters": [ {"name": "Mul", "type": "float", "default": 1} ],
      "default": "Default",
      "states": [ {"name": "Attack", "tag": "attack", "length": 1, "loop": false},
                  {"name": "Default", "length": 2, "speedParameter": "Mul"} ] })");
    run(1.0f);
    AnimatorStateInfo info = a->currentStateInfo();
    EXPECT_TRUE(info.isName("Default"));
    EXPECT_FALSE(info.isName("Attack"));
    EXPECT_FALSE(info.isTag("attack"));
    EXPECT_EQ(info.nameHash, animatorHash("Default"));
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    EXPECT_NEAR(info.normalizedTime, 0.5f, 0.01f);
    run(2.0f);
    EXPECT_NEAR(a->currentStateInfo().normalizedTime, 1.5f, 0.01f) << "the whole part counts loops";
    // Half a second at double speed plays 1 s of a 2 s state and adds 0.5.
    a->setFloat("Mul", 2.0f);
    run(0.5f);
    EXPECT_NEAR(a->currentStateInfo().normalizedTime, 2.0f, 0.01f);
    // The animator's speed multiplies with the state's parameter: 1 s x 2 x 0.5 plays 1 s, which
    // again adds 0.5.
    a->speed = 0.5f;
    run(1.0f);
    EXPECT_NEAR(a->currentStateInfo().normalizedTime, 2.5f, 0.01f);

    // The second argument is a normalized start time, and the change shows without a frame. Attack
    // names no speed parameter, so "Mul" at 2 does not affect it: 0.25 plus 1.25 s over a length
    // of 1 gives 1.5.
    a->play("Attack", 0.25f);
    info = a->currentStateInfo();
    EXPECT_TRUE(info.isTag("attack"));
    EXPECT_NEAR(info.normalizedTime, 0.25f, 1e-6f);
    a->speed = 1.0f;
    run(1.25f);
    EXPECT_NEAR(a->currentStateInfo().normalizedTime, 1.5f, 0.01f) << "a one-shot state keeps counting";
    EXPECT_FALSE(a->currentStateInfo().loop);
}

TEST_F(AnimTest, AnimationEventsCallTheMethodOncePerLoopOnTheObjectOrAParent) {
    // Events find methods by these registered names, so the JSON says "Step" and "Land" rather
    // than the C++ names.
    ComponentRegistry::instance()
        .add<AnimTestFeet>("AnimTestFeet")
        .method("Step", &AnimTestFeet::step)
        .method("Land", &AnimTestFeet::land);
    GameObject* root = world.createObject("Goat");
    auto* feet = root->addComponent<AnimTestFeet>();
    // The animator sits on this child while the receiver is on its parent, so an event must look
    // upwards to be delivered.
    GameObject* model = world.createObject("Model", &root->transform());
    // Event times are fractions of the state's length. In the 0.5 s Run, "Step" is due at 0.125,
    // 0.625 and 1.125 s, "Land" at 0, 0.5 and 1 s, and the unbound method at 0.25 and 0.75 s. The
    // list is not in time order.
    Animator* a = animator(R"({
      "states": [
        {"name": "Run", "length": 0.5, "events": [ {"time": 0.25, "method": "Step", "argument": 3},
                                                  {"time": 0, "method": "Land"},
                                                  {"time": 0.5, "method": "VanishIntoThinAir"} ]},
        {"name": "Hop", "length": 0.2, "loop": false, "events": [ {"time": 0.5, "method": "Land"} ]} ] })",
                           model);
    run(1.2f); // 2.4 loops
    EXPECT_EQ(feet->steps, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(feet->landings, 3) << "at the entry and at the start of loops 2 and 3";
    EXPECT_EQ(logged("VanishIntoThinAir"), 1) << "one warning for the object and method, though it fired twice";

    feet->landings = 0;
    a->play("Hop");
    // Five times the length of Hop. Its normalized time goes on past 1, yet the event at 0.1 s
    // must not repeat.
    run(1.0f);
    EXPECT_EQ(feet->landings, 1) << "a one-shot state fires its events once";
}

// Two animators share one controller file and set the same unknown name three times each. Six
// calls give one warning, so the warning is not repeated per call or per object.
TEST_F(AnimTest, UnknownParameterWarnsOnceAndChangesNothing) {
    Animator* a = animator(kJumpController);
    auto* b = world.createObject("Twin")->addComponent<Animator>();
    b->setController(a->controller());
    for (int i = 0; i < 3; ++i) {
        a->setTrigger("Jmup");
        b->setTrigger("Jmup");
        a->setFloat("Velocityy", 1.0f);
    }
    EXPECT_FLOAT_EQ(a->getFloat("Velocityy"), 0.0f);
    EXPECT_EQ(logged("no parameter \"Jmup\""), 1);
    EXPECT_EQ(logged("no parameter \"Velocityy\""), 1);
    run(0.1f);
    EXPECT_TRUE(a->currentStateInfo().isName("Idle"));
    EXPECT_FALSE(a->getBool("Jump"));
    EXPECT_FALSE(a->getBool("Attack"));
}

// Each case holds one mistake and expects one error that starts with the file name and the
// zero-based JSON path of the offending value. Misspellings such as "Rn" and "lenght" are the
// mistakes being tested.
TEST_F(AnimTest, ControllerErrorsNameTheJsonPathAndKeepTheRest) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"states": [{"name": "Idle"}], "transitions": [{"from": "Idle", "to": "Rn", "hasExitTime": true}]})",
         "/transitions/0/to: unknown state \"Rn\""},
        {R"({"parameters": [{"name": "x", "type": "float"}], "states": [{"name": "A"}, {"name": "B"}],
             "transitions": [{"from": "A", "to": "B", "conditions": [{"param": "y", "greater": 1}]}]})",
         "/transitions/0/conditions/0/param: unknown parameter \"y\""},
        {R"({"parameters": [{"name": "b", "type": "bool"}], "states": [{"name": "A"}, {"name": "B"}],
             "transitions": [{"from": "A", "to": "B", "conditions": [{"param": "b", "greater": 1}]}]})",
         "/transitions/0/conditions/0/greater: \"b\" is a bool parameter"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
         "/transitions/0: a transition needs a condition or an exit time"},
        {R"({"states": [{"name": "Idle", "length": "long"}]})", "/states/0/length: expected a number, got string"},
        {R"({"states": [{"name": "Idle", "lenght": 1}]})", "/states/0/lenght: unknown key"},
        {R"({"states": [{"name": "Idle", "pose": "dance"}]})", "/states/0/pose: unknown pose preset \"dance\""},
        {R"({"states": [{"name": "Idle", "pose": {"parts": {"ArmL": {"oscillate": [{"wave": "square"}]}}}}]})",
         "/states/0/pose/parts/ArmL/oscillate/0/wave: unknown value \"square\""},
        {R"({"parameters": [{"name": "b", "type": "bool"}], "states": [{"name": "Idle", "speedParameter": "b"}]})",
         "/states/0/speedParameter: \"b\" is a bool parameter; a float is needed here"},
        {R"({"states": [{"name": "Idle", "events": [{"time": 2, "method": "Step"}]}]})",
         "/states/0/events/0/time: must be from 0 to 1"},
        {R"({"parameters": [{"name": "s", "type": "string"}], "states": [{"name": "Idle"}]})",
         "/parameters/0/type: unknown parameter type \"string\""},
        {R"({"states": [{"name": "Idle"}], "default": "Walk"})", "/default: unknown state \"Walk\""},
        {R"({"states": []})", "/states: no usable state"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        // Parses from memory; "x.json" is just the name put in front of the messages.
        auto ctrl = AnimatorController::parse(Json::parse(c.json), "x.json", errors);
        // Ends the test on a wrong count, so errors[0] below is not read from an empty list.
        ASSERT_EQ(errors.size(), 1u) << c.json;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. The message may go on after the expected text.
        EXPECT_EQ(errors[0].rfind(std::string("x.json: ") + c.error, 0), 0u) << errors[0];
        // Holds even for the case with an empty state list, so callers can count on at least one
        // state.
        EXPECT_FALSE(ctrl->states.empty());
    }
}

// The second transition names an unknown state and is dropped, while the first still works. Two
// animators load the file to show that the error is logged per file, not per user.
TEST_F(AnimTest, ABrokenControllerFileLogsItsErrorsOnceAndStillAnimates) {
    const std::string path = write("broken.json", R"({
      "parameters": [ {"name": "Go", "type": "trigger"} ],
      "states": [ {"name": "Idle"}, {"name": "Run"} ],
      "transitions": [ {"from": "Idle", "to": "Run", "conditions": ["Go"]},
                       {"from": "Run", "to": "Rn", "conditions": ["Go"]} ] })");
    GameObject* o1 = world.createObject("A");
    GameObject* o2 = world.createObject("B");
    auto* a = o1->addComponent<Animator>();
    auto* b = o2->addComponent<Animator>();
    a->setController(path);
    b->setController(path);
    EXPECT_EQ(a->controllerData(), b->controllerData()) << "parsed once and shared";
    EXPECT_EQ(logged(path + ": /transitions/1/to: unknown state \"Rn\""), 1);
    a->setTrigger("Go");
    run(0.5f);
    EXPECT_TRUE(a->currentStateInfo().isName("Run"));
    // Run gives no length, and 0.5 s reads as 0.5, so the default length is 1 s. The tolerance
    // leaves room for a frame at the switch.
    EXPECT_NEAR(a->currentStateInfo().normalizedTime, 0.5f, 0.02f);

    // Unreadable files fall back to a single idle state.
    auto* c = world.createObject("C")->addComponent<Animator>();
    c->setController(write("bad.json", "{ \"states\": [ "));
    auto* d = world.createObject("D")->addComponent<Animator>();
    d->setController("missing.json");
    run(0.1f);
    EXPECT_TRUE(c->currentStateInfo().isName("Idle"));
    EXPECT_TRUE(d->currentStateInfo().isName("Idle"));
    EXPECT_EQ(logged("bad.json: not valid JSON"), 1);
    EXPECT_EQ(logged("missing.json: cannot read the file"), 1);
}

// Pose values are offsets from the part's rest transform. The arm therefore rests away from the
// origin and turned by 10 degrees: treating the offsets as absolute would end at y 0.5 and x 0
// rather than 1.5 and 0.3.
TEST_F(AnimTest, PoseBlendsFromOneStateToTheNextOverTheTransition) {
    GameObject* ch = world.createObject("Kid");
    GameObject* body = world.createObject("Body", &ch->transform());
    GameObject* arm = world.createObject("ArmR", &body->transform()); // found below "Body" by name
    arm->transform().setLocalPosition({0.3f, 1.0f, 0.0f});
    const glm::quat rest = glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 1, 0));
    arm->transform().setLocalRotation(rest);
    Animator* a = animator(R"({
      "parameters": [ {"name": "Go", "type": "trigger"} ],
      "states": [ {"name": "Down", "pose": {"parts": {"ArmR": {}}}},
                  {"name": "Up", "pose": {"parts": {"ArmR": {"position": [0, 0.5, 0], "rotation": [0, 0, 90]}}}} ],
      "transitions": [ {"from": "Any State", "to": "Up", "conditions": ["Go"], "duration": 0.5} ] })",
                           ch);
    run(0.1f);
    EXPECT_NEAR(arm->transform().localPosition().y, 1.0f, 1e-5f);
    a->setTrigger("Go");
    world.frame(0.01f); // the transition starts
    // Half of the 0.5 s blend. The offset of 0.5 counts half, giving y = 1 + 0.25, and the 90
    // degree turn is at 45.
    run(0.25f);
    EXPECT_TRUE(a->isInTransition());
    EXPECT_NEAR(arm->transform().localPosition().y, 1.25f, 0.02f);
    EXPECT_NEAR(arm->transform().localPosition().x, 0.3f, 1e-5f);
    // Multiplying by the inverse of the rest rotation leaves just the turn added by the pose.
    EXPECT_NEAR(angleDegrees(glm::inverse(rest) * arm->transform().localRotation()), 45.0f, 2.0f);
    run(0.3f);
    EXPECT_FALSE(a->isInTransition());
    EXPECT_NEAR(arm->transform().localPosition().y, 1.5f, 1e-4f);
    const glm::quat expected = rest * glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    // A quaternion and its negative are the same rotation, so the absolute dot product is
    // compared; 1 means equal.
    EXPECT_NEAR(glm::abs(glm::dot(arm->transform().localRotation(), expected)), 1.0f, 1e-4f)
        << "offsets turn the part from its own rest rotation";
    EXPECT_NEAR(angleDegrees(body->transform().localRotation()), 0.0f, 1e-4f) << "parts no pose names stay put";
}

// Posing is a switch on the world's AnimationSystem and affects neither the state machine nor
// events. Up loops every 0.5 s with an event halfway, so the event fires more than once in the
// run; the check only asks that it fired.
TEST_F(AnimTest, WithPosesOffStatesAndEventsRunButPartsStayAtRest) {
    ComponentRegistry::instance().add<AnimTestFeet>("AnimTestFeet").method("Step", &AnimTestFeet::step);
    GameObject* ch = world.createObject("Kid");
    auto* feet = ch->addComponent<AnimTestFeet>();
    GameObject* arm = world.createObject("ArmR", &ch->transform());
    Animator* a = animator(R"({
      "parameters": [ {"name": "Go", "type": "trigger"} ],
      "states": [ {"name": "Down", "pose": {"parts": {"ArmR": {}}}},
                  {"name": "Up", "length": 0.5, "events": [ {"time": 0.5, "method": "Step", "argument": 1} ],
                   "pose": {"parts": {"ArmR": {"position": [0, 0.5, 0]}}}} ],
      "transitions": [ {"from": "Any State", "to": "Up", "conditions": ["Go"], "duration": 0.1} ] })",
                           ch);
    world.system<AnimationSystem>().setPoseParts(false);
    run(0.1f);
    a->setTrigger("Go");
    run(1.0f);
    EXPECT_TRUE(a->currentStateInfo().isName("Up"));
    EXPECT_FALSE(feet->steps.empty()) << "events still fire";
    EXPECT_FLOAT_EQ(arm->transform().localPosition().y, 0.0f) << "the part is not posed";
    world.system<AnimationSystem>().setPoseParts(true);
    run(0.1f);
    EXPECT_NEAR(arm->transform().localPosition().y, 0.5f, 1e-4f) << "posed again once asked";
}

// Low is still the current state while the blend towards High runs, so this also needs Any State
// to lead back to Low in the middle of a blend. The new blend must start from the height reached,
// about 0.5; starting from High's full pose would make the arm jump to 1.
TEST_F(AnimTest, ABlendCutShortByAnyStateCarriesOnFromThePoseReached) {
    GameObject* ch = world.createObject("Kid");
    GameObject* arm = world.createObject("ArmL", &ch->transform());
    Animator* a = animator(R"({
      "parameters": [ {"name": "Up", "type": "trigger"}, {"name": "Down", "type": "trigger"} ],
      "states": [ {"name": "Low", "pose": {"parts": {"ArmL": {"position": [0, 0, 0]}}}},
                  {"name": "High", "pose": {"parts": {"ArmL": {"position": [0, 1, 0]}}}} ],
      "transitions": [ {"from": "Any State", "to": "High", "conditions": ["Up"], "duration": 0.4},
                       {"from": "Any State", "to": "Low", "conditions": ["Down"], "duration": 0.4} ] })",
                           ch);
    a->setTrigger("Up");
    run(0.2f);
    const float before = arm->transform().localPosition().y;
    EXPECT_NEAR(before, 0.5f, 0.05f);
    a->setTrigger("Down");
    world.frame(0.01f);
    EXPECT_NEAR(arm->transform().localPosition().y, before, 0.02f) << "no jump when the blend is cut";
    EXPECT_TRUE(a->nextStateInfo().isName("Low"));
    // About half of the new 0.4 s blend, so half of the height at the cut remains: about 0.25.
    run(0.2f);
    EXPECT_NEAR(arm->transform().localPosition().y, before / 2, 0.05f);
    run(0.3f);
    EXPECT_NEAR(arm->transform().localPosition().y, 0.0f, 1e-5f);
}

// The outside file is a valid controller with a Jump state, so loading it by mistake would show:
// the trigger set below would leave the animator in Jump after 0.1 s. The fallback has just Idle.
TEST_F(AnimTest, ControllerPathsStayInsideTheAssetsFolderAndFilesAreBounded) {
    const fs::path outside = dir_.parent_path() / (dir_.filename().string() + "-outside.json");
    std::ofstream(outside) << kJumpController;
    // A link inside the assets folder that leads out of it. The path "up/..." looks relative and
    // has no "..", so it is refused only if links are resolved before the check.
    fs::create_directory_symlink(dir_.parent_path(), dir_ / "up");
    fs::create_directory(dir_ / "folder.json");
    // Valid JSON whose padding alone reaches the size limit; the text around it pushes the file
    // over, so size is the sole reason to refuse it.
    const std::string big = "{\"states\": [{\"name\": \"Idle\"}], \"pad\": \"" +
                            std::string(DataFile::kMaxBytes, ' ') + "\"}";
    write("big.json", big);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/dev/zero", "not a path under the assets folder"},
        {outside.string(), "not a path under the assets folder"},
        {"../" + outside.filename().string(), "not a path under the assets folder"},
        {"up/" + outside.filename().string(), "not a path under the assets folder"},
        {"folder.json", "cannot read the file (not a regular file)"},
        {"big.json", "cannot read the file (larger than"},
    };
    for (const auto& [path, error] : cases) {
        SCOPED_TRACE(path);
        // Cleared per case, since several cases expect the same message and each is counted as 1.
        Log::clearHistory();
        auto* a = world.createObject("A")->addComponent<Animator>();
        a->setController(path);
        a->setTrigger("Jump");
        run(0.1f);
        EXPECT_TRUE(a->currentStateInfo().isName("Idle")) << "the single-state fallback, never the outside file";
        EXPECT_EQ(logged(error), 1);
    }
    // This file lies beside dir_, not in it, so TearDown would leave it behind.
    fs::remove(outside);
}

TEST_F(AnimTest, ShippedControllersLoadCleanlyAndDeclareWhatTheGameSets) {
    // Replaces the temporary root set by SetUp, so "animators/..." paths reach the shipped files.
    Assets::setRoot(shippedRoot_);
    struct Expect {
        const char* file;
        std::vector<const char*> parameters;
        std::vector<const char*> states;
    };
    const Expect expected[] = {
        {"baby.json",
         {"vertical", "Jump", "FlyGoat", "Stun", "Idle", "Dead", "Win", "AttackTrigger", "Charge", "SpeedMultipliers"},
         {"Idle", "Run", "Dead"}},
        {"human.json", {"vertical", "Jump", "AttackTrigger", "Win", "Charge", "SpeedMultipliers"}, {"Idle", "Run"}},
        {"extraBaby.json", {"Idle", "Dead", "AttackTrigger"}, {"Idle", "Dead"}},
        {"humanEnemy.json", {"Attack", "Celebrate", "Walk", "DieHuman"}, {"Walk"}},
        {"humanActor.json", {"Felldown", "Run", "DieHuman", "Idle"}, {"Idle"}},
        {"humanWalker.json", {"Felldown", "Run", "DieHuman", "Idle"}, {"Walk", "Idle"}},
        {"introGoat.json", {"Attack", "Running", "Idle"}, {"Idle"}},
        {"fighter.json", {"direction", "velocity", "side", "number", "attack", "run", "Win", "dead", "reviveUp"},
         {"Default"}},
    };
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(Assets::root() / "animators")) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        std::vector<std::string> errors;
        AnimatorController::readFile(entry.path(), entry.path().filename().string(), errors);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
    // Keeps the loop above from passing on an empty folder. More files than listed are allowed,
    // and they too must load without errors.
    EXPECT_GE(files, std::size(expected));
    for (const Expect& e : expected) {
        auto c = AnimatorController::load("animators/" + std::string(e.file));
        // Both lookups return an index, with a negative value for a name that is not declared.
        for (const char* p : e.parameters) EXPECT_GE(c->findParameter(p), 0) << e.file << ": " << p;
        for (const char* s : e.states) EXPECT_GE(c->findState(s), 0) << e.file << ": " << s;
    }

    // The game manager revives with the bool "Idle" on what the controller declares a trigger.
    auto* baby = world.createObject("Baby")->addComponent<Animator>();
    baby->setController("animators/baby.json");
    baby->setTrigger("Dead");
    run(0.5f);
    EXPECT_TRUE(baby->currentStateInfo().isName("Dead"));
    // Setting a trigger through setBool arms it like setTrigger. The transition then consumes it,
    // which is why it reads false afterwards, unlike a real bool.
    baby->setBool("Idle", true);
    run(0.5f);
    EXPECT_TRUE(baby->currentStateInfo().isName("Idle"));
    EXPECT_FALSE(baby->getBool("Idle"));

    auto* fighter = world.createObject("Fighter")->addComponent<Animator>();
    fighter->setController("animators/fighter.json");
    // Set before the trigger so that both are in place when the next frame picks the attack;
    // number 1 leads to Attack1.
    fighter->setInteger("number", 1);
    fighter->setTrigger("attack");
    run(0.1f);
    EXPECT_TRUE(fighter->currentStateInfo().isTag("attack"));
    EXPECT_TRUE(fighter->currentStateInfo().isName("Attack1"));
    run(1.0f);
    EXPECT_TRUE(fighter->currentStateInfo().isName("Default"));
}

TEST_F(AnimTest, PresetOscillationScalesWithItsParameter) {
    GameObject* ch = world.createObject("Goat");
    GameObject* leg = world.createObject("LegL", &ch->transform());
    Animator* a = animator(R"({
      "parameters": [ {"name": "Speed", "type": "float"} ],
      "states": [ {"name": "Walk", "length": 1, "pose": {"preset": "walk", "scale": "Speed",
                                                          "parts": {"Tail": null}}} ] })",
                           ch);
    EXPECT_EQ(std::count(a->controllerData()->partPaths.begin(), a->controllerData()->partPaths.end(), "Tail"), 0);
    // A quarter of the 1 s cycle, where the leg would be at full swing. The zero angle thus comes
    // from the scale, not from a moment when the swing passes through rest.
    run(0.25f);
    EXPECT_NEAR(angleDegrees(leg->transform().localRotation()), 0.0f, 1e-3f) << "Speed 0 stills the walk";
    a->setFloat("Speed", 1.0f);
    run(1.0f); // 1.25 loops: a quarter cycle, the leg at its full swing
    EXPECT_NEAR(angleDegrees(leg->transform().localRotation()), 25.0f, 1.5f);
    a->setFloat("Speed", 0.5f);
    // A zero step applies the pose again without moving time. The phase stays at full swing, so
    // halving the scale halves 25 degrees to 12.5.
    world.frame(0.0f);
    EXPECT_NEAR(angleDegrees(leg->transform().localRotation()), 12.5f, 1.0f);
    EXPECT_EQ(logged("poses the part"), 0) << "parts only presets name may be missing without a warning";
}

TEST_F(AnimTest, LegacyPlayerPlaysAClipOnceAndStops) {
    GameObject* o = world.createObject("Catapult");
    auto* anim = o->addComponent<Animation>();
    AnimationClip fire;
    fire.name = "Fire";
    fire.length = 0.5f;
    // Moves 2 units along z in 0.5 s, so 0.25 s gives 1 by linear interpolation.
    fire.position = {{0.0f, {0, 0, 0}}, {0.5f, {0, 0, 2}}};
    AnimationClip load;
    load.name = "Load";
    load.length = 1.0f;
    // Rotation keys are Euler angles in degrees; halfway through this clip x is 45.
    load.rotation = {{0.0f, {0, 0, 0}}, {1.0f, {90, 0, 0}}};
    anim->setClips({fire, load});
    EXPECT_FALSE(anim->isPlaying());

    anim->play("Fire");
    run(0.25f);
    EXPECT_TRUE(anim->isPlaying("Fire"));
    EXPECT_NEAR(o->transform().localPosition().z, 1.0f, 0.05f);
    run(0.35f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(o->transform().localPosition().z, 2.0f) << "the last frame stays";
    EXPECT_FLOAT_EQ(anim->state("Fire").time, 0.0f) << "a finished clip is rewound";

    // A held pose: time set by hand, speed 0.
    anim->state("Load").time = 0.5f;
    anim->state("Load").speed = 0.0f;
    anim->play("Load");
    run(0.3f);
    EXPECT_TRUE(anim->isPlaying("Load"));
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(o->transform().localRotation()).x), 45.0f, 0.5f);
    anim->play("Fire");
    EXPECT_FALSE(anim->isPlaying("Load")) << "playing one clip stops the others";
    anim->state("Nope");
    EXPECT_EQ(logged("has no clip \"Nope\""), 1);

    // The default clip plays by itself when the object goes live.
    GameObject* o2 = world.createObject("Door");
    // Kept inactive until the clips and the default name are set, because the default clip starts
    // when the object goes live.
    o2->setActive(false);
    auto* auto2 = o2->addComponent<Animation>();
    AnimationClip swing = fire;
    swing.name = "Swing";
    swing.wrapMode = WrapMode::Loop;
    auto2->setClips({swing});
    auto2->clip = "Swing";
    o2->setActive(true);
    // 0.1 s into the second pass of a 0.5 s clip is a fifth of the way to 2, which is 0.4.
    run(0.6f);
    EXPECT_TRUE(auto2->isPlaying("Swing"));
    EXPECT_NEAR(o2->transform().localPosition().z, 0.4f, 0.05f) << "looped: 0.6 s is 0.1 s into the second pass";
}

// Only live animators are counted by the system. Disabling takes effect at once, without a frame.
TEST_F(AnimTest, AnimatorsLeaveTheSystemWhenNotLive) {
    Animator* a = animator(kJumpController);
    auto& sys = world.system<AnimationSystem>();
    EXPECT_EQ(sys.animatorCount(), 1u);
    a->setEnabled(false);
    EXPECT_EQ(sys.animatorCount(), 0u);
    run(0.2f);
    EXPECT_NEAR(a->currentStateInfo().normalizedTime, 0.0f, 1e-6f) << "a disabled animator does not advance";
    // Enabled again so that the drop to 0 below is caused by destroying the object, not by the
    // earlier disable. The pointer must not be used after the destroy call; only the system is
    // queried from there on.
    a->setEnabled(true);
    world.destroy(&a->gameObject());
    world.frame(0.01f);
    EXPECT_EQ(sys.animatorCount(), 0u);
}

} // namespace
