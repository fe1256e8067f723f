// The chasing humans: chase and patrol by distance, the danger warning, the halt at a pause, and the
// catch volume: the revive offer on the first catch, the failure on the second, extra babies caught.

#include "EnemiesTestWorld.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/Enemies/GrimanceMovement.h"
#include "game/Enemies/HumansAttack.h"
#include "game/GameSCripts/LateBound.h"

#include <cmath>

using namespace enemies;
using engine::GameObject;

namespace {

// Height is left out, so a destination on the floor still matches an object whose pivot sits
// higher. The limit itself counts as not near.
bool near(glm::vec3 a, glm::vec3 b, float d = 0.6f) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)) < d;
}

/// A level with a player and one human, the human still halted (the level not running yet).
struct Chase : Level {
    // The player exists and is set as ActivePlayer before the human is added. The single frame
    // then runs with the level still stopped, so each test begins from a halted human and chooses
    // itself when to call running(true).
    Chase() {
        add(player({0, 0, 10}));
        gm().ActivePlayer = find("Player");
        add(human("Dad", {0, 0, 0}));
        frames(1);
    }
    GrimanceMovement& dad() { return *comp<GrimanceMovement>("Dad"); }
    /// Puts the player `d` metres from the human along +x, and makes sure it measures as that.
    void playerAt(float d) {
        const glm::vec3 h = pos("Dad");
        // Adding d can round to a float whose measured distance is just above d. The loop moves x
        // one representable step at a time towards the human until the distance is at most d.
        // Without it the 12.0 case could land a hair outside the radius and patrol.
        glm::vec3 p = h + glm::vec3(d, 0, 0);
        while (glm::distance(h, p) > d) p.x = std::nextafter(p.x, h.x);
        find("Player")->transform().setPosition(p);
    }
    bool danger() { return find("DangerPanel")->activeSelf(); }
};

} // namespace

TEST(EnemiesHuman, ChasesAtExactlyTheDetectionRadiusAndPatrolsJustBeyond) {
    struct Case {
        float distance;
        bool chases;
    };
    // 12.0 and 12.01 bracket the edge and show that the radius itself still chases; 3.0 is a plain
    // case well inside.
    for (const Case c : {Case{12.0f, true}, Case{12.01f, false}, Case{3.0f, true}}) {
        SCOPED_TRACE(c.distance);
        Chase l;
        l.playerAt(c.distance);
        l.running(true);
        l.frames(1);
        auto* agent = l.agent("Dad");
        // The speed tells the two modes apart: 5 in a chase, 2 on patrol. Exact comparison works
        // because both values are representable as floats.
        EXPECT_EQ(agent->speed(), c.chases ? 5.0f : 2.0f);
        EXPECT_EQ(l.danger(), c.chases);
        EXPECT_EQ(near(agent->destination(), l.pos("Player")), c.chases);
        if (c.chases) {
            // The player stands along +x, so a forward x above 0.99 means the human has turned to
            // within about 8 degrees of it.
            EXPECT_GT(l.find("Dad")->transform().forward().x, 0.99f) << "it faces the player";
        }
    }
}

TEST(EnemiesHuman, TheDangerWarningStaysUntilTheNextPatrolPoint) {
    Chase l;
    l.playerAt(5.0f);
    l.running(true);
    l.frames(1);
    ASSERT_TRUE(l.danger());
    // Hidden by hand, so the next check can pass only if the chase shows the panel again rather
    // than leaving it as it was.
    l.find("DangerPanel")->setActive(false);
    l.frames(1);
    EXPECT_TRUE(l.danger()) << "shown again on every frame of the chase";

    l.find("Player")->transform().setPosition({0, 0, -18}); // out of reach: the chase ends
    l.frames(2);
    EXPECT_TRUE(l.danger()) << "not hidden when the chase ends";
    EXPECT_EQ(l.agent("Dad")->speed(), 2.0f);
    // The patrol point in force once the chase is over; the wait below ends as soon as the agent
    // gets a different one.
    const glm::vec3 old = l.agent("Dad")->destination();
    // The tolerance is 0.05 instead of the default 0.6, so a new point close to the old one is
    // still noticed. A result below 0 means that no new point came within the 10 s.
    ASSERT_GE(l.until([&] { return !near(l.agent("Dad")->destination(), old, 0.05f); }, 10.0), 0.0);
    EXPECT_FALSE(l.danger()) << "hidden when a new patrol point is chosen";
}

// The halt belongs to the change from running to stopped, not to the stopped state: resuming the
// agent during a pause sticks, and only running and stopping again brings the next halt.
TEST(EnemiesHuman, APauseHaltsTheHumanOnceAndResumingLetsItGo) {
    Chase l;
    l.playerAt(5.0f);
    l.running(true);
    l.frames(2);
    auto* agent = l.agent("Dad");
    EXPECT_FALSE(agent->isStopped());
    l.running(false);
    l.frames(1);
    EXPECT_TRUE(agent->isStopped());
    agent->resume(); // something else lets it walk: the halt is not repeated
    l.frames(3);
    EXPECT_FALSE(agent->isStopped());
    l.running(true);
    l.frames(1);
    EXPECT_FALSE(agent->isStopped());
    l.running(false);
    l.frames(1);
    EXPECT_TRUE(agent->isStopped()) << "a new pause halts it again";
}

TEST(EnemiesHuman, FirstCatchOffersTheReviveCelebratesAndHidesTheBody) {
    Chase l;
    l.add(human("Mom", {-6, 0, 0}));
    l.running(true);
    l.frames(1);
    auto* dad = l.comp<HumansAttack>("Dad");
    auto* anim = l.comp<engine::Animator>("Dad/HumanMesh");
    auto* playerCollider = l.comp<engine::Collider>("Player");
    // While one state blends into another the target is reported as the next state, so both are
    // asked; otherwise a check during the blend would miss it.
    auto celebrating = [&] { return anim->currentStateInfo().isName("Celebrate") || anim->nextStateInfo().isName("Celebrate"); };

    // Kept because the body's hiding is timed from this first catch, however much happens in
    // between.
    const double caught = engine::Time::time();
    // The handler is called directly, so no overlap is needed and the checks below see what it
    // does at once, before another frame.
    dad->onTriggerEnter(*playerCollider);
    EXPECT_FALSE(l.gm()._isGameRunning);
    EXPECT_TRUE(l.agent("Dad")->isStopped());
    EXPECT_TRUE(l.dad().Isend);
    EXPECT_FALSE(l.active("LessTimePanel"));
    EXPECT_FALSE(l.active("Joystick"));
    EXPECT_FALSE(l.active("UIBtnPan"));
    EXPECT_TRUE(l.active("UI")) << "the revive brings back the joystick and buttons, not their panel";
    EXPECT_FALSE(l.active("Wincam")) << "no failure yet";

    // Counted as a second catch, this would fail the level, as Mom's catch does further down.
    dad->onTriggerEnter(*playerCollider); // the same catch again while the player is down: nothing
    l.seconds(0.6);
    EXPECT_TRUE(l.active("PlayerBlood")) << "the player died";
    l.seconds(0.5);
    EXPECT_TRUE(l.active("RevivePanel")) << "the revive offer opens 1 s after the catch";
    EXPECT_FALSE(celebrating());
    l.seconds(0.5); // 1.6 s
    EXPECT_TRUE(celebrating());

    l.gm().GetRevive();
    EXPECT_TRUE(l.gm()._isGameRunning);
    EXPECT_TRUE(l.active("Joystick"));
    EXPECT_TRUE(l.active("UIBtnPan"));
    EXPECT_FALSE(l.active("RevivePanel"));
    l.seconds(1.0);
    // The player was placed 10 m from Dad, inside the 12 m chase radius, so patrol speed here
    // comes from the catch and not from distance.
    EXPECT_EQ(l.agent("Dad")->speed(), 2.0f) << "the catcher never chases again";

    // A second catch in the same level fails it at once.
    l.comp<HumansAttack>("Mom")->onTriggerEnter(*playerCollider);
    // Dad made the first catch and Mom the second, so the count belongs to the level and not to
    // each human.
    EXPECT_FALSE(l.gm()._isGameRunning);
    EXPECT_TRUE(l.active("Wincam"));
    EXPECT_FALSE(l.active("UI"));
    EXPECT_FALSE(l.active("RevivePanel"));

    // Waits until 9.9 s after the first catch, whatever the steps above used up; the 0.2 s that
    // follow reach 10.1 s, so the hiding falls around 10 s. It still happens although the level
    // has failed by then.
    l.seconds(caught + 9.9 - engine::Time::time());
    EXPECT_TRUE(l.active("Dad/HumanMesh"));
    l.seconds(0.2);
    EXPECT_FALSE(l.active("Dad/HumanMesh"));
}

TEST(EnemiesHuman, ANewLevelOffersTheReviveAgain) {
    // Two levels in a row: a catch count left over from run 0 would make the catch of run 1 a
    // failure.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Chase l;
        l.running(true);
        l.comp<HumansAttack>("Dad")->onTriggerEnter(*l.comp<engine::Collider>("Player"));
        EXPECT_FALSE(l.active("Wincam")) << "each level's first catch is a revive offer";
    }
}

TEST(EnemiesHuman, CatchesExtraBabiesButNotWhileHiddenOrSwitchedOff) {
    Chase l;
    l.add(baby("Baby", {3, 0, 3}));
    l.add(baby("Baby2", {-3, 0, 3}));
    l.add(human("Idle", {6, 0, 6}, false));
    l.running(true);
    l.frames(1);
    auto* babyCollider = l.comp<engine::Collider>("Baby");

    l.comp<HumansAttack>("Idle")->onTriggerEnter(*babyCollider);
    // The player is tried as well, since catching it would stop the level.
    l.comp<HumansAttack>("Idle")->onTriggerEnter(*l.comp<engine::Collider>("Player"));
    EXPECT_FALSE(l.comp<AIMovement>("Baby")->dying()) << "a human not switched on catches nothing";
    EXPECT_TRUE(l.gm()._isGameRunning);

    l.find("Dad/HumanMesh")->setActive(false);
    l.comp<HumansAttack>("Dad")->onTriggerEnter(*babyCollider);
    EXPECT_FALSE(l.comp<AIMovement>("Baby")->dying()) << "a hidden human catches nothing";
    // The same human and the same baby are used again below, so the hidden mesh alone explains why
    // nothing was caught above.
    l.find("Dad/HumanMesh")->setActive(true);

    l.comp<HumansAttack>("Dad")->onTriggerEnter(*babyCollider);
    EXPECT_TRUE(l.comp<AIMovement>("Baby")->dying());
    EXPECT_TRUE(l.gm()._isGameRunning) << "an extra baby's death does not stop the level";
    l.seconds(3.0);
    EXPECT_FALSE(l.find("Baby")->activeSelf());
    EXPECT_EQ(l.level().GoatEnemyCount, 1);

    // Knocked down by the player: agent off, nothing caught.
    l.agent("Dad")->setEnabled(false);
    // Baby2 is still untouched, while the first baby has already died and could not show a new
    // catch.
    l.comp<HumansAttack>("Dad")->onTriggerEnter(*l.comp<engine::Collider>("Baby2"));
    EXPECT_FALSE(l.comp<AIMovement>("Baby2")->dying());
}

TEST(EnemiesHuman, NoAgentIsLoggedAndTheHumanStands) {
    Level l;
    Json o = human("Broken", {0, 0, 0});
    // Erasing moves the later components down by one, so index 3 on the next line was index 4
    // before. That one's _agent field goes too, so nothing refers to the removed component.
    o["components"].erase(2);
    o["components"][3]["fields"].erase("_agent");
    l.add(o);
    EXPECT_FALSE(l.comp<GrimanceMovement>("Broken")->enabled());
    EXPECT_GE(levelui::countLog("GrimanceMovement: NavMeshAgent component not found"), 1);
    l.running(true);
    // Nothing is checked after these frames; the test is that a running level gets through them
    // with no agent on the human.
    l.frames(3);
}
