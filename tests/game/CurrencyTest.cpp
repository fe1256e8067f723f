/*
 * Checks how coin and gem balances kept in the preference store change through the currency
 * manager, and how the on-screen label follows them. A test puts any starting balances straight
 * into the store, builds a scene from JSON and then drives the manager through its static
 * instance. Results are read back from the store, the raised events, the label text or the log.
 * The store and both events are shared statics, so values the first-run grant should see must be
 * written after the test world exists and before the scene is built.
 */
#include "LevelUiTestWorld.h"

#include "game/GameSCripts/CurrencyManager.h"
#include "game/GameSCripts/CurrencyUi.h"

#include <climits>

using namespace levelui;
using engine::PrefsStore;

namespace {

PrefsStore& prefs() {
    return PrefsStore::instance();
}

// The scene gives the coin key in lower case, which lets a test tell it from the constructor's own
// key. With both defaults left at 0 the first-run grant leaves an empty store at zero, so later
// sums start from 0.
Json currency(int coins = 0, int gems = 0, const std::string& name = "CurrencyManager") {
    return object(name, {component("CurrencyManager", {{"_coinsPref", "coins"},
                                                       {"_CoinDefaultValue", coins},
                                                       {"_GemsDefaultValue", gems}})});
}

// Every raise of both events, as "coins:<key>" / "gems:<key>".
struct EventLog {
    std::vector<std::string> seen;
    engine::Event<const std::string&>::Token c, g;
    // Both callbacks capture this object's address, so a log has to stay where it was constructed
    // and must not be copied.
    EventLog() {
        c = CurrencyManager::coinsChangedEvent.subscribe(
            [this](const std::string& k) { seen.push_back("coins:" + k); });
        g = CurrencyManager::gemsChangedEvent.subscribe(
            [this](const std::string& k) { seen.push_back("gems:" + k); });
    }
    // The events are static and outlive the log. A callback left behind would write into a
    // destroyed vector at the next raise.
    ~EventLog() {
        CurrencyManager::coinsChangedEvent.unsubscribe(c);
        CurrencyManager::gemsChangedEvent.unsubscribe(g);
    }
};

class CurrencyTest : public ::testing::Test {
  protected:
    TestWorld w;
    CurrencyManager* manager() { return CurrencyManager::instance.get(); }
};

TEST_F(CurrencyTest, TheFirstRunGrantAddsCoinsOverwritesGemsAndHappensOnce) {
    prefs().setInt("coins", 30); // a chest paid out before the manager ever ran
    prefs().setInt("Crystals", 7);
    w.build({currency(500, 20)});
    EXPECT_EQ(prefs().getInt("coins"), 530);
    EXPECT_EQ(prefs().getInt("Crystals"), 20) << "the gem balance is set, not added to";
    EXPECT_EQ(prefs().getInt("firstTimeUpdate"), 1);
    EXPECT_FALSE(prefs().hasKey("Coins")) << "the scene's key is used, not the constructor's";

    // The next launch grants nothing.
    TestWorld next;
    // A new test world starts with an empty store, so the state left by the first launch is put
    // back by hand. Without the flag the grant would run again and give 530 + 500 = 1030.
    prefs().setInt("coins", 530);
    prefs().setInt("firstTimeUpdate", 1);
    next.build({currency(500, 20)});
    EXPECT_EQ(prefs().getInt("coins"), 530);
    EXPECT_EQ(manager()->GetCoins(), 530);
}

TEST_F(CurrencyTest, WithoutAnyStoredValueReadsFallBackToTheDefaults) {
    w.build({currency(0, 0)});
    // The defaults are changed only after the grant has run, so 250 and 4 can come only from the
    // fallback at read time. Adding 10 then stores 250 + 10 = 260.
    prefs().deleteAll(); // as if the keys were lost after the grant
    manager()->_CoinDefaultValue = 250;
    manager()->_GemsDefaultValue = 4;
    EXPECT_EQ(manager()->GetCoins(), 250);
    EXPECT_EQ(manager()->GetGems(), 4);
    manager()->AddCoins(10);
    EXPECT_EQ(prefs().getInt("coins"), 260);
}

// A refused subtraction leaves the whole balance alone: 99 - 100 stays 99. Taking 0 from 0 counts
// as paid and still raises both events.
TEST_F(CurrencyTest, SubtractionIsExactDownToZeroAndRefusedBelowIt) {
    w.build({currency()});
    struct Row {
        int balance, take;
        bool paid;
    } rows[] = {{100, 100, true}, {99, 100, false}, {100, 1, true}, {0, 0, true}, {0, 1, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.balance << " - " << r.take);
        prefs().setInt("coins", r.balance);
        prefs().setInt("Crystals", r.balance);
        // Clearing per row makes the expected count of 2, one refusal for coins and one for gems,
        // belong to this row alone.
        engine::Log::clearHistory();
        EventLog events;
        manager()->SubtractCoins(r.take);
        manager()->SubtractGems(r.take);
        const int expected = r.paid ? r.balance - r.take : r.balance;
        EXPECT_EQ(prefs().getInt("coins"), expected);
        EXPECT_EQ(prefs().getInt("Crystals"), expected);
        if (r.paid) {
            EXPECT_EQ(events.seen, (std::vector<std::string>{"coins:coins", "gems:Crystals"}));
            EXPECT_EQ(countLog("'dont have enough coins"), 0);
        } else {
            EXPECT_TRUE(events.seen.empty());
            EXPECT_EQ(countLog("'dont have enough coins"), 2) << "the same line for either currency";
        }
    }
}

TEST_F(CurrencyTest, EachChangeRaisesTheEventOfItsKeyAndOtherKeysCountAsGems) {
    w.build({currency()});
    EventLog events;
    manager()->AddCoins(5);
    manager()->AddGems(2);
    manager()->AddCurrency("Xp", 9);     // neither key: read with the gem default, announced as gems
    manager()->AddCurrency("coins", -3); // no sign check
    EXPECT_EQ(events.seen,
              (std::vector<std::string>{"coins:coins", "gems:Crystals", "gems:Xp", "coins:coins"}));
    EXPECT_EQ(prefs().getInt("coins"), 2);
    EXPECT_EQ(prefs().getInt("Xp"), 9);
    EXPECT_EQ(manager()->GetGems(), 2);
}

// The refused amount is dropped whole, not clamped: INT_MAX - 10 plus 11 passes the limit by one
// and changes nothing, while plus 10 lands exactly on it.
TEST_F(CurrencyTest, ABalanceThatWouldOverflowIsKeptAndLogged) {
    w.build({currency()});
    prefs().setInt("coins", INT_MAX - 10);
    EventLog events;
    manager()->AddCoins(11);
    EXPECT_EQ(prefs().getInt("coins"), INT_MAX - 10);
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(countLog("would overflow"), 1);
    manager()->AddCoins(10);
    EXPECT_EQ(prefs().getInt("coins"), INT_MAX);
}

TEST_F(CurrencyTest, TheFirstManagerSurvivesAndACopyInTheNextSceneRemovesItself) {
    // The two grants differ so that a second one would show: the copy's 900 on top of 500 would
    // make 1400.
    TestScenes scenes({Json::array({currency(500)}), Json::array({currency(900), object("Menu")})});
    auto& sm = engine::SceneManager::instance();
    ASSERT_TRUE(sm.loadSceneNow(0));
    w.frames(1);
    CurrencyManager* first = manager();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(sm.loadSceneNow(1));
    w.frames(2);
    EXPECT_EQ(manager(), first);
    EXPECT_EQ(w.world().findObjectsOfType<CurrencyManager>(true).size(), 1u);
    EXPECT_EQ(prefs().getInt("coins"), 500) << "the copy found the grant made";
}

// ---- the coin label ------------------------------------------------------------------------------

Json label(bool active = true) {
    return object(
        "CoinsPanel",
        {component("CurrencyUi", {{"_coinsText", "CoinsPanel/Coins"}, {"_gemsText", "CoinsPanel/Gems"}})},
        {object("Coins", {component("Text", {{"text", "?"}})}),
         object("Gems", {component("Text", {{"text", "g"}})})},
        active);
}

TEST_F(CurrencyTest, TheLabelShowsTheBalanceAtStartAndFollowsTheCoinEventOnly) {
    prefs().setInt("coins", 120);
    prefs().setInt("firstTimeUpdate", 1);
    w.build({currency(), label()});
    w.frames(1);
    auto* coins = w.get<engine::Text>("Coins");
    EXPECT_EQ(coins->text, "120");
    manager()->AddCoins(30);
    EXPECT_EQ(coins->text, "150");
    manager()->AddGems(5);
    EXPECT_EQ(coins->text, "150");
    EXPECT_EQ(w.get<engine::Text>("Gems")->text, "g") << "the gem label is not updated";
    // A direct write raises no event, so the label keeps 150 while the store holds 999. This shows
    // the label does not poll.
    prefs().setInt("coins", 999); // written past the manager, as the reward chest does
    w.frames(1);
    EXPECT_EQ(coins->text, "150");
}

TEST_F(CurrencyTest, ADisabledOrDestroyedLabelIsNoLongerCalled) {
    w.build({currency(), label()});
    w.frames(1);
    // Taken while the label is subscribed. Later counts are compared with it because the static
    // event may have other subscribers.
    const size_t before = CurrencyManager::coinsChangedEvent.subscriberCount();
    auto* ui = w.get<CurrencyUi>("CoinsPanel");
    auto* coins = w.get<engine::Text>("Coins");
    ui->setEnabled(false);
    EXPECT_EQ(CurrencyManager::coinsChangedEvent.subscriberCount(), before - 1);
    manager()->AddCoins(7);
    EXPECT_EQ(coins->text, "0");
    ui->setEnabled(true);
    // The 7 coins added while the label was disabled are in the balance, so the next event shows 7
    // + 1 = 8.
    manager()->AddCoins(1);
    EXPECT_EQ(coins->text, "8");
    w.world().destroy(w.find("CoinsPanel"));
    w.frames(1);
    EXPECT_EQ(CurrencyManager::coinsChangedEvent.subscriberCount(), before - 1);
    manager()->AddCoins(1); // nothing left to call
}

TEST_F(CurrencyTest, ALabelWhoseTextIsGoneIgnoresUpdates) {
    w.build({currency(), label()});
    w.frames(1);
    // Only the text object goes; the panel with its component stays, so the coin event must cope
    // with a missing target.
    w.world().destroy(w.find("Coins"));
    w.frames(1);
    manager()->AddCoins(3);
    EXPECT_EQ(prefs().getInt("coins"), 3);
}

} // namespace
