// The contact volumes: an enemy's attack with its wind-up, teams and escapes; the alligator that
// fails the level 2 s after each strike; the human player's goat catcher.

#include "EnemiesTestWorld.h"

#include "engine/core/Log.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/Enemies/AlligatorAttack.h"
#include "game/Enemies/EnemyAttack.h"
#include "game/Enemies/GoatKiller.h"

using namespace enemies;
using engine::GameObject;

namespace {

// A level with the player at the origin and the three other volumes about 28 units away (20 on x
// and on z), so the tests deliver contacts by calling onTriggerEnter or onTriggerExit themselves.
struct Volumes : Level {
    Volumes(bool invisible = false) {
        add(player({0, 0, 0}, invisible));
        gm().ActivePlayer = find("Player");
        add(at(object("Brute", {component("Animator", {{"controller", "animators/humanEnemy.json"}}),
                                component("BoxCollider", {{"isTrigger", true}}), component("EnemyAttack", {{"CanAttack", true}})}),
               {20, 0, 20}));
        add(at(object("Alligator", {component("BoxCollider", {{"isTrigger", true}}), component("AlligatorAttack")}), {-20, 0, 20}));
        Json other = object("OtherEnemy", {component("BoxCollider")});
        other["tag"] = "Enemy";
        add(at(other, {20, 0, -20}));
    }
    engine::Collider& playerCollider() { return *comp<engine::Collider>("Player"); }
    // Both outcomes are read from scene objects that switch on: the blood for a death, the end
    // camera for a failed level. A test that expects a second failure has to switch Wincam off
    // first.
    bool dead() { return active("PlayerBlood"); }
    bool failed() { return active("Wincam"); }
};

} // namespace

// The first row is the one that kills; each later row changes just one condition of it, so a
// failing row points at the check that broke.
TEST(EnemiesAttack, AWindUpThatHitsOnlyAVisibleDefenderWhoStays) {
    struct Case {
        const char* what;
        teamtype team;
        bool invisible, canAttack, running, leaves, dies;
    };
    const Case cases[] = {
        {"a defender who stays", teamtype::isDefender, false, true, true, false, true},
        {"a defender who leaves within the wind-up", teamtype::isDefender, false, true, true, true, false},
        {"an attacker walks through", teamtype::isAttacker, false, true, true, false, false},
        {"an invisible defender walks through", teamtype::isDefender, true, true, true, false, false},
        {"a volume that cannot attack", teamtype::isDefender, false, false, true, false, false},
        {"the level not running", teamtype::isDefender, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Volumes l(c.invisible);
        l.gm().PlayerTeam = c.team;
        l.running(c.running);
        auto* attack = l.comp<EnemyAttack>("Brute");
        attack->CanAttack = c.canAttack;
        attack->onTriggerEnter(l.playerCollider());
        attack->onTriggerEnter(l.playerCollider()); // a second contact starts no second attack
        if (c.leaves) {
            // 0.05 s lies inside the wind-up, so the blow is still pending when the player leaves.
            l.seconds(0.05);
            attack->onTriggerExit(l.playerCollider());
        }
        l.seconds(0.7); // the wind-up, then the death's own 0.5 s
        EXPECT_EQ(l.dead(), c.dies);
        EXPECT_FALSE(attack->isAttackingNow());
        EXPECT_EQ(l.gm()._isGameRunning, c.running && !c.dies) << "a blow stops play";
        // Cleared here so the check below sees just what is logged from 0.7 s to 2.7 s after the
        // contact, or 0.05 s later in the row that leaves. A loss logged too early, along with the
        // blow, would fail the row that dies.
        engine::Log::clearHistory();
        l.seconds(2.0);
        EXPECT_EQ(engine::Log::historyContains("GameManager: level 0 of map 0 lost"), c.dies)
            << "and the level fails 2 s after it";
    }
}

TEST(EnemiesAttack, AnotherEnemyOnlyMakesItSwing) {
    Volumes l;
    l.running(true);
    auto* attack = l.comp<EnemyAttack>("Brute");
    auto* anim = l.comp<engine::Animator>("Brute");
    attack->onTriggerEnter(*l.comp<engine::Collider>("OtherEnemy"));
    EXPECT_TRUE(attack->isAttackingNow());
    l.seconds(0.2);
    // The animator may still be blending after 0.2 s, so Attack counts as either the current or
    // the next state.
    EXPECT_TRUE(anim->currentStateInfo().isName("Attack") || anim->nextStateInfo().isName("Attack"));
    EXPECT_FALSE(attack->isAttackingNow());
    EXPECT_FALSE(l.dead());
}

TEST(EnemiesAttack, TheAlligatorFailsTheLevelOnce2SecondsAfterEachStrike) {
    Volumes l;
    l.running(true);
    auto* gator = l.comp<AlligatorAttack>("Alligator");
    gator->onTriggerEnter(*l.comp<engine::Collider>("OtherEnemy")); // not the player: nothing
    EXPECT_TRUE(l.gm()._isGameRunning);

    gator->onTriggerEnter(l.playerCollider());
    EXPECT_FALSE(l.gm()._isGameRunning) << "stopped at once";
    l.seconds(1.9);
    EXPECT_TRUE(l.dead()) << "the death plays meanwhile";
    EXPECT_FALSE(l.failed());
    // 1.9 + 0.15 = 2.05 s after the strike, so the two checks bracket the 2 s delay.
    l.seconds(0.15);
    EXPECT_TRUE(l.failed());
    l.find("Wincam")->setActive(false); // a repeated failure would show the end camera again
    l.seconds(3.0);
    EXPECT_FALSE(l.failed()) << "one failure per strike";

    // It strikes whether the level runs or not.
    gator->onTriggerEnter(l.playerCollider());
    // Play is still stopped from the first strike and Wincam was switched off above, so it takes a
    // second failure to turn it on again.
    l.seconds(2.05);
    EXPECT_TRUE(l.failed());
}

// The two refused contacts come first, while the baby is still alive to show that they did
// nothing. Dying shows at once on its own contact; the count is read 0.6 s later.
TEST(EnemiesAttack, TheGoatCatcherCatchesExtraBabiesOnly) {
    Volumes l;
    l.add(baby("Goat", {5, 0, 5}));
    l.add(object("Catcher", {component("BoxCollider", {{"isTrigger", true}}), component("GoatKiller")}));
    auto* catcher = l.comp<GoatKiller>("Catcher");
    catcher->onTriggerEnter(l.playerCollider());
    catcher->onTriggerEnter(*l.comp<engine::Collider>("OtherEnemy"));
    EXPECT_FALSE(l.comp<AIMovement>("Goat")->dying());
    catcher->onTriggerEnter(*l.comp<engine::Collider>("Goat"));
    EXPECT_TRUE(l.comp<AIMovement>("Goat")->dying());
    l.seconds(0.6);
    EXPECT_EQ(l.level().GoatEnemyCount, 1);
}
