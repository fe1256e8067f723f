// The state-machine enemies: the machine's first state and its switches, wandering round the middle
// of the level on the mesh, the team that arms the attack volume, and the guard dog's bite.

#include "EnemiesTestWorld.h"

#include "engine/core/Log.h"
#include "game/Enemies/AttackingState.h"
#include "game/Enemies/Enemy.h"
#include "game/Enemies/EnemyAttack.h"
#include "game/Enemies/StateMachine.h"
#include "game/Enemies/WanderState.h"

using namespace enemies;
using engine::GameObject;

namespace {

/// An enemy with the machine, both states and an agent; `initial` is the InitialStatename of its
/// parent ("" for none).
Json enemyUnder(const std::string& initial, glm::vec3 p = {0, 0, 0}) {
    // The position goes on the child and Pack gets none, so the enemy is found as "Pack/Enemy". An
    // empty `initial` leaves Pack without components, which is how the tests build a parent that
    // names no first state.
    Json e = at(object("Enemy", {component("NavMeshAgent", {{"speed", 4}, {"radius", 0.3}, {"stoppingDistance", 0.2}}),
                                 component("Enemy"), component("StateMachine"), component("WanderState"),
                                 component("AttackingState")}),
                p);
    Json parent = object(
        "Pack",
        initial.empty() ? Json::array() : Json::array({component("InitialStatename", {{"StateName", initial}})}), {e});
    return parent;
}

// Leaves out the height, so an agent standing a little above or below a point on the floor still
// counts as being there.
float flat(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

} // namespace

// Each case gets a fresh Level, so no machine carries a state over. The case that logs stands
// last, so its line cannot be counted in the two that must stay silent.
TEST(EnemiesStateMachine, BeginsInTheParentsInitialStateAndKeepsIt) {
    struct Case {
        const char* initial;
        EnemyState expected;
        bool logged;
    };
    for (const Case c :
         {Case{"AttackState", EnemyState::AttackState, false}, Case{"wanderstate", EnemyState::wanderstate, false},
          Case{"", EnemyState::wanderstate, true}}) {
        SCOPED_TRACE(c.initial);
        Level l;
        l.add(enemyUnder(c.initial));
        auto* machine = l.comp<StateMachine>("Pack/Enemy");
        EXPECT_TRUE(machine->inFirstState());
        const glm::vec3 from = l.pos("Pack/Enemy");
        l.seconds(3.0);
        EXPECT_EQ(machine->currentState(), c.expected) << "each state names itself, so the first one stays";
        // At speed 4 the agent could cover up to 12 m in the 3 seconds, so 1 m leaves room for
        // turns and for a near first point. The check also covers the AttackState case, where the
        // walking has to come from WanderState alone.
        EXPECT_GT(flat(from, l.pos("Pack/Enemy")), 1.0f) << "wandering walks the enemy whatever the machine reports";
        // Comparing the truth of "logged at least once" with the flag checks both ways: the empty
        // parent must log, the named ones must not.
        EXPECT_EQ(levelui::countLog("StateMachine: no InitialStatename") > 0, c.logged);
    }
}

TEST(EnemiesStateMachine, SwitchesRaiseTheNewStatesComponentAndAnythingButAttackIsWander) {
    Level l;
    l.add(enemyUnder("wanderstate"));
    auto* machine = l.comp<StateMachine>("Pack/Enemy");
    // Held as BaseState pointers because GetState and OnStateChange hand out that type, and the
    // comparisons below are by address.
    BaseState* wander = l.comp<WanderState>("Pack/Enemy");
    BaseState* attack = l.comp<AttackingState>("Pack/Enemy");
    EXPECT_EQ(machine->GetState(EnemyState::AttackState), attack);
    EXPECT_EQ(machine->GetState(EnemyState::wanderstate), wander);
    // 7 is neither of the two states used here, so the lookup has to fall through to the wander
    // component instead of returning null.
    EXPECT_EQ(machine->GetState(static_cast<EnemyState>(7)), wander);
    EXPECT_EQ(l.comp<AttackingState>("Pack/Enemy")->enemy(), l.comp<Enemy>("Pack/Enemy"));

    // Collects what the event passes on, in order. The lambda holds this vector by reference, so
    // it must outlive the subscription.
    std::vector<BaseState*> raised;
    const auto token = machine->OnStateChange.subscribe([&](BaseState* s) { raised.push_back(s); });
    machine->SwitchToNewState(EnemyState::AttackState);
    l.seconds(0.5);
    EXPECT_EQ(machine->currentState(), EnemyState::AttackState) << "the attack state holds itself";
    machine->SwitchToNewState(EnemyState::wanderstate);
    l.frames(2);
    EXPECT_EQ(machine->currentState(), EnemyState::wanderstate);
    // The half second and the two frames after the switches add no entries. An event raised on
    // every frame while a state holds itself would make this list much longer.
    EXPECT_EQ(raised, (std::vector<BaseState*>{attack, wander})) << "once per switch, none from the frames between";
    machine->OnStateChange.unsubscribe(token);
    machine->SwitchToNewState(EnemyState::AttackState); // nobody listening: harmless
    // The size is still 2 because the lambda was removed before the third switch, which must also
    // get by with no subscriber.
    EXPECT_EQ(raised.size(), 2u);
}

TEST(EnemiesStateMachine, WandersBetweenMeshPointsRoundTheMiddleNotRoundItself) {
    Level l;
    // It starts off in a corner of the 40 m floor; its points still lie round the origin.
    l.add(enemyUnder("wanderstate", {17, 0, -17}));
    auto* wander = l.comp<WanderState>("Pack/Enemy");
    auto& nav = l.nav();
    std::vector<glm::vec3> points;
    // Gives up after 3840 frames, so an enemy that never arrives fails the count below instead of
    // looping for good. Eight points are enough to end early.
    for (int i = 0; i < 60 * 64 && points.size() < 8; ++i) {
        // A point is noted only when it differs from the last one noted, so the many frames spent
        // walking to one destination count once.
        if (points.empty() || wander->destination() != points.back()) points.push_back(wander->destination());
        l.frames(1);
    }
    ASSERT_GE(points.size(), 4u) << "a reached point brings the next";
    for (const glm::vec3& p : points) {
        // The bound is a square about the origin, so the larger of |x| and |z| is measured, not
        // the distance. Points drawn round the enemy's start at (17, 0, -17) would tend to lie
        // about that corner instead.
        EXPECT_LE(std::max(std::abs(p.x), std::abs(p.z)), WanderState::kHalfSquare + 1e-3f) << p.x << " " << p.z;
        // Sampling gives the nearest mesh point. If it lies within 5 cm on the flat, the stored
        // destination was itself on the mesh and not just close to it.
        auto hit = nav.samplePosition(p, 0.2f);
        ASSERT_TRUE(hit.has_value()) << "on the mesh: " << p.x << " " << p.z;
        EXPECT_LT(flat(hit->position, p), 0.05f);
    }
    EXPECT_LT(flat(l.agent("Pack/Enemy")->destination(), points.back()), 0.05f)
        << "the agent heads for the stored point";
}

TEST(EnemiesStateMachine, WithNoMeshNearTheMiddleItKeepsItsDestinationAndDrawsAgain) {
    levelui::TestWorld w;
    // Uses the plain TestWorld because Level would lay its floor round the origin. This floor is 8
    // m wide and centred on (40, 40), so it spans 36 to 44 on both axes and leaves no mesh near
    // the middle.
    w.build(Json::array(
        {object("Ground", {component("NavMeshSurface", {{"useCache", false}})},
                {at(object("Floor", {component("NavMeshSource", {{"size", {8, 0.2, 8}}})}), {40, -0.1f, 40})}),
         enemyUnder("wanderstate", {40, 0, 40})}));
    w.frames(1);
    auto* wander = w.get<WanderState>("Pack/Enemy");
    const glm::vec3 from = w.find("Pack/Enemy")->transform().position();
    w.seconds(1.0);
    EXPECT_TRUE(wander->destinationDue()) << "still due: every frame draws again";
    EXPECT_EQ(wander->destination(), glm::vec3(0.0f));
    // The untouched destination is the origin, but it must not be taken for a real target: the
    // enemy stays where it stood.
    EXPECT_LT(flat(from, w.find("Pack/Enemy")->transform().position()), 0.05f);
}

TEST(EnemiesStateMachine, TheTeamArmsOnlyTheFirstChildsAttackVolume) {
    struct Case {
        const char* what;
        bool volumeFirst;
        teamtype team;
        bool armed;
    };
    for (const Case c : {Case{"attacker, volume first", true, teamtype::isAttacker, true},
                         Case{"defender, volume first", true, teamtype::isDefender, false},
                         Case{"attacker, volume second", false, teamtype::isAttacker, false}}) {
        SCOPED_TRACE(c.what);
        Level l;
        Json volume = object("Bite", {component("BoxCollider", {{"isTrigger", true}}),
                                      component("EnemyAttack", {{"CanAttack", false}})});
        // Both orders hold the same two children, so only the place of the volume changes. With
        // "Look" first, even an attacker's volume keeps the CanAttack of false it was built with.
        Json children = c.volumeFirst ? Json::array({volume, object("Look")}) : Json::array({object("Look"), volume});
        l.add(object("Dog", {component("Enemy")}, children));
        auto* enemy = l.comp<Enemy>("Dog");
        enemy->SetTeam(3, c.team);
        EXPECT_EQ(enemy->id, 3);
        EXPECT_EQ(enemy->Team, c.team);
        EXPECT_EQ(l.comp<EnemyAttack>("Dog/Bite")->CanAttack, c.armed);
    }
    Level l;
    l.add(object("Loner", {component("Enemy")}));
    l.comp<Enemy>("Loner")->SetTeam(1, teamtype::isDefender); // no children at all
    // The id is still set when there is no first child to look at, so the missing volume must not
    // cut SetTeam short.
    EXPECT_EQ(l.comp<Enemy>("Loner")->id, 1);
}

TEST(EnemiesStateMachine, TheGuardDogWandersIntoTheBabyAndBitesIt) {
    for (bool invisible : {false, true}) {
        SCOPED_TRACE(invisible ? "invisible" : "visible");
        Level l;
        l.gm().PlayerTeam = teamtype::isDefender;
        l.running(true);
        l.add({{"template", "templates/enemies/GuardDog.json"}, {"name", "GuardDog"}, {"position", {-4, 0, 4}}});
        auto* wander = l.comp<WanderState>("GuardDog");
        ASSERT_NE(wander, nullptr);
        EXPECT_EQ(l.comp<StateMachine>("GuardDog")->currentState(), EnemyState::wanderstate);
        // The baby waits on the dog's way, halfway to where it is heading.
        const glm::vec3 there = 0.5f * (wander->destination() + l.pos("GuardDog"));
        l.add(player(there, invisible));
        // `until` gives -1 when the time runs out, so the sign tells the outcome: below zero means
        // no blood within 15 seconds. The same walk serves both cases, and only the baby's
        // invisibility differs.
        const double t = l.until([&] { return l.active("PlayerBlood"); }, 15.0);
        if (invisible) {
            EXPECT_LT(t, 0.0) << "an invisible baby is not bitten";
        } else {
            EXPECT_GE(t, 0.0) << "bitten once the dog reaches it";
            // The bite has to come from contact: blood shown while the dog is still metres away
            // fails here.
            EXPECT_LT(flat(l.pos("GuardDog"), there), 1.5f);
            EXPECT_FALSE(l.gm()._isGameRunning) << "a bitten baby does not play on";
        }
    }
}
