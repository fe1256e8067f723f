/*
 * Runs the daily reward, the reward chest and the spin wheel against a controlled clock and seeded
 * random numbers, and checks what is paid, when it is saved and what is displayed. The three share
 * the preference store: a daily claim is recorded at once, but its coins arrive through the chest
 * when the count ends, and a spin is charged only when its prize is paid. Many checks therefore
 * read the store in the middle of an animation and again after it. Scenes come from JSON builders,
 * and the fake clock moves only through the fixture's offset, not with the frames that are run.
 */
#include "LevelUiTestWorld.h"

#include "engine/core/Random.h"
#include "engine/platform/LocalDateTime.h"
#include "engine/ui/Text.h"
#include "game/GameSCripts/CurrencyManager.h"
#include "game/GameSCripts/Rewards/DailyReward.h"
#include "game/GameSCripts/Rewards/DailyRewardManager.h"
#include "game/GameSCripts/Rewards/RewardBox.h"
#include "game/GameSCripts/Rewards/SpinManager.h"
#include "game/GameSCripts/Rewards/SpinWheel.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace levelui;
using engine::LocalDateTime;
using engine::PrefsStore;

namespace {

// Indexed by reward day from 0, so day 1 pays 100 and day 7 pays 1000.
constexpr int kCounts[7] = {100, 150, 200, 300, 400, 600, 1000};

Json currency() {
    return object("CurrencyManager", {component("CurrencyManager", {{"_coinsPref", "coins"}})});
}

/// The reward chest "Chest" with its faces, counter, totals and OK button (inactive, as in the menu).
Json chest(const std::string& at) {
    // References are full paths, so `at` must be the parent's path with its slash ("Daily/"), or
    // empty when the chest is a root. Labels start as "-", which lets openChest tell a text that
    // was never written from a counted number.
    const std::string p = at + "Chest/";
    auto label = [](const std::string& name) { return object(name, {component("Text", {{"text", "-"}})}); };
    return object("Chest",
                  {component("RewardBox", {{"mRewardType", "coins"},
                                           {"cardsFoundText", p + "Count"},
                                           {"CharacterCard", p + "CharacterCard"},
                                           {"CoinsCard", p + "CoinsCard"},
                                           {"XpCard", p + "XpCard"},
                                           {"TotalCashText", p + "Total"},
                                           {"TotalCashText2", p + "Plus"},
                                           {"highlightCash", p + "Flash"},
                                           {"OkBtn", p + "Ok"}})},
                  {object("CharacterCard"), object("CoinsCard"), object("XpCard"), label("Count"), label("Total"),
                   label("Plus"), object("Flash", {}, {}, false), object("Ok")},
                  false);
}

/// The daily reward popup "Daily": seven tiles, the claim button, the countdown and the chest.
Json daily() {
    // Tiles and their paths are collected in the same order, so entry i of the manager's list is
    // the tile with id i.
    Json tiles = Json::array(), refs = Json::array();
    for (int i = 0; i < 7; ++i) {
        const std::string p = "Daily/Tiles/Day" + std::to_string(i) + "/";
        refs.push_back("Daily/Tiles/Day" + std::to_string(i));
        tiles.push_back(object("Day" + std::to_string(i),
                               {component("Outline"),
                                component("DailyReward", {{"id", i},
                                                          {"rewardCount", kCounts[i]},
                                                          {"xlock", p + "Lock"},
                                                          {"hint", p + "Hint"},
                                                          {"tickmark", p + "Tick"},
                                                          {"rewardText", p + "Amount"},
                                                          {"dayText", p + "Day"}})},
                               {object("Lock"), object("Hint"), object("Tick"),
                                object("Amount", {component("Text")}), object("Day", {component("Text")})}));
    }
    return Json::array(
        {currency(),
         object("Daily",
                {component("DailyRewardManager", {{"TimeRemainingText", "Daily/Wait/Text"},
                                                  {"reaminigTime", "Daily/Wait"},
                                                  {"ClaimBtn", "Daily/Claim"},
                                                  {"_dailyRewards", refs},
                                                  {"_Rewardbox", "Daily/Chest"}})},
                {object("Tiles", {}, tiles), object("Claim"),
                 object("Wait", {}, {object("Text", {component("Text", {{"text", "-"}})})}), chest("Daily/")})});
}

// Fakes the local clock for tests that depend on time, and gives the real one back after each
// test.
class RewardsTest : public ::testing::Test {
  protected:
    /// The local clock reads `text` plus `offset` seconds.
    void clockAt(const char* text) {
        // The text has to be a valid date, as the parsed result is used directly. The function
        // reads `offset` at each call, so changing that field later moves the clock without
        // setting it again.
        LocalDateTime::setFakeNow(*LocalDateTime::parse(text), [this] { return offset; });
    }
    // The fake clock holds a pointer to this fixture and must not outlive it.
    void TearDown() override { LocalDateTime::clearFakeNow(); }

    double offset = 0.0;
};

// A missing text component reads as an empty string, so an expected empty text does not prove that
// the label exists.
std::string text(TestWorld& w, const std::string& name) {
    auto* t = w.get<engine::Text>(name);
    return t ? t->text : "";
}

// ---- daily reward -----------------------------------------------------------------------------------

TEST_F(RewardsTest, TheFirstLaunchPaysDayOneThroughTheChestOnTheBalanceAsItEnds) {
    clockAt("2027/01/02 10:00:00");
    TestWorld w;
    w.build(daily());
    w.frames(1);
    auto& store = PrefsStore::instance();
    // -1 means that no day has been claimed, which makes index 0 the next one.
    EXPECT_EQ(store.getInt("lastReward", 0), -1);
    EXPECT_TRUE(w.active("Claim"));
    EXPECT_FALSE(w.active("Wait"));
    int raised = 0;
    auto token = CurrencyManager::coinsChangedEvent.subscribe([&](const std::string&) { ++raised; });

    w.get<DailyRewardManager>("Daily")->Claim();
    EXPECT_TRUE(w.active("Chest"));
    // The claim is saved before the chest has counted or paid anything. The default of 9 is no
    // valid day, so a missing key would fail the check as well.
    EXPECT_EQ(store.getInt("lastReward", 9), 0);
    EXPECT_EQ(store.getString("lastRewardTime"), "2027/01/02 10:00:00");
    w.seconds(0.3);
    EXPECT_FALSE(w.active("Daily/Chest/Ok"));
    EXPECT_EQ(store.getInt("coins", 0), 0); // paid when the count ends
    CurrencyManager::instance->AddCoins(50); // a free-coins ad meanwhile is kept
    w.seconds(1.0);
    EXPECT_TRUE(w.active("Daily/Chest/Ok"));
    EXPECT_EQ(text(w, "Daily/Chest/Count"), "100");
    // 50 from the ad and 100 from the chest. The chest must add to the balance it finds when the
    // count ends; a total worked out at the start would lose the 50.
    EXPECT_EQ(store.getInt("coins", 0), 150);
    EXPECT_EQ(text(w, "Daily/Chest/Total"), "150");
    EXPECT_EQ(text(w, "Daily/Chest/Plus"), "+100");
    EXPECT_EQ(raised, 2); // the labels hear of both
    // The handler refers to the local counter, so it is removed before that variable goes out of
    // scope.
    CurrencyManager::coinsChangedEvent.unsubscribe(token);

    // Claimed: the countdown shows, day 1 is ticked and day 2 is next; a second claim pays nothing.
    EXPECT_FALSE(w.active("Claim"));
    EXPECT_TRUE(w.active("Wait"));
    // Exactly 24 hours although 1.3 seconds of frames have run, because the fake clock has not
    // moved.
    EXPECT_EQ(text(w, "Daily/Wait/Text"), "24 H 00 m 00 s ");
    EXPECT_TRUE(w.active("Daily/Tiles/Day0/Tick"));
    EXPECT_TRUE(w.active("Daily/Tiles/Day1/Hint"));
    EXPECT_TRUE(w.active("Daily/Tiles/Day2/Lock"));
    w.get<RewardBox>("Chest")->OK();
    EXPECT_FALSE(w.active("Chest"));
    // Asks again at the same clock time, when the next reward is still a full day away. The chest
    // must stay closed and the balance at 150.
    w.get<DailyRewardManager>("Daily")->Claim();
    EXPECT_FALSE(w.active("Chest"));
    EXPECT_EQ(store.getInt("coins", 0), 150);
}

TEST_F(RewardsTest, TheClockDecidesWhichDayIsOfferedAndTheCountdownStaysWithinADay) {
    // The next day is lastReward + 1, and 7 wraps to 0. From 24 hours after the claim the reward
    // is open; at 48 hours the streak is lost and lastReward becomes -1. With the clock behind the
    // claim nothing is offered, and the expected wait is 24 hours less the gap, never below zero:
    // 1 hour back gives 23, 11 hours back gives 13, two days back gives 0. An unreadable stamp
    // offers day 0 and leaves lastReward alone.
    struct Case {
        const char* what;
        int lastReward;
        const char* claimed;
        const char* now;
        bool available;
        int day;
        const char* countdown; // nullptr: not shown
        int lastRewardAfter;
    } cases[] = {
        {"a minute short of a day", 0, "2027/01/01 10:00:00", "2027/01/02 09:59:00", false, 1, "00 H 01 m 00 s ", 0},
        {"a day on", 0, "2027/01/01 10:00:00", "2027/01/02 10:00:00", true, 1, nullptr, 0},
        {"47 hours on", 0, "2027/01/01 10:00:00", "2027/01/03 09:00:00", true, 1, nullptr, 0},
        {"48 hours on: the streak is broken", 0, "2027/01/01 10:00:00", "2027/01/03 10:00:00", true, 0, nullptr, -1},
        {"a day after day 7", 6, "2027/01/01 10:00:00", "2027/01/02 10:00:00", true, 0, nullptr, 6},
        {"clock set back an hour", 0, "2027/01/01 10:00:00", "2027/01/01 09:00:00", false, 1, "23 H 00 m 00 s ", 0},
        {"clock set back two days", 0, "2027/01/01 10:00:00", "2026/12/30 10:00:00", false, 1, "00 H 00 m 00 s ", 0},
        {"clock far ahead of a claim made in the future", 2, "2027/01/05 10:00:00", "2027/01/04 23:00:00", false, 3,
         "13 H 00 m 00 s ", 2},
        {"a stamp that is no date", 3, "yesterday", "2027/01/02 10:00:00", true, 0, nullptr, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        w.build(daily());
        auto& store = PrefsStore::instance();
        store.setInt("lastReward", c.lastReward);
        store.setString("lastRewardTime", c.claimed);
        // Clock and preferences are set after the build and no frame is run, so the day, the
        // countdown and the stored -1 must all come from the call to isRewardAvailable.
        clockAt(c.now);
        auto* manager = w.get<DailyRewardManager>("Daily");
        EXPECT_EQ(manager->isRewardAvailable(), c.available);
        EXPECT_EQ(manager->availableReward, c.day);
        EXPECT_EQ(text(w, "Daily/Wait/Text"), c.countdown ? c.countdown : "-");
        EXPECT_EQ(store.getInt("lastReward", 9), c.lastRewardAfter);
        // The first call may have rewritten lastReward, as it does at 48 hours, and the answer
        // must not change because of that.
        EXPECT_EQ(manager->isRewardAvailable(), c.available); // asked again, as every step does
    }
    // The unreadable stamp is told once, however often it is read.
    EXPECT_EQ(countLog("not a date and time"), 1);
}

TEST_F(RewardsTest, WaitingAfterDaySevenShowsEveryTileClaimedThenDayOneAgain) {
    TestWorld w;
    w.build(daily());
    PrefsStore::instance().setInt("lastReward", 6);
    PrefsStore::instance().setString("lastRewardTime", "2027/01/01 10:00:00");
    clockAt("2027/01/01 11:00:00");
    w.frames(3);
    // With day 7 just claimed the next index is already 0, yet tile 0 must keep its tick and show
    // no hint while the wait lasts.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(w.active("Daily/Tiles/Day" + std::to_string(i) + "/Tick"));
        EXPECT_FALSE(w.active("Daily/Tiles/Day" + std::to_string(i) + "/Hint"));
    }
    // 23 hours on from 11:00 is 10:00 the next day, exactly 24 hours after the claim and so the
    // first moment the reward opens.
    offset = 23 * 3600.0;
    w.frames(3);
    EXPECT_TRUE(w.active("Claim"));
    EXPECT_TRUE(w.active("Daily/Tiles/Day0/Hint"));
    EXPECT_TRUE(w.active("Daily/Tiles/Day1/Lock"));
}

// ---- reward chest -----------------------------------------------------------------------------------

/// Opens the chest for `amount` of `kind` and returns every number it showed, in order.
std::vector<std::string> openChest(TestWorld& w, RewardBox::RewardType kind, int amount) {
    auto* box = w.get<RewardBox>("Chest");
    box->gameObject().setActive(true);
    box->mRewardType = kind; // set after showing, as the daily reward does
    box->Cashtogive = amount;
    std::vector<std::string> shown;
    // Reads the label after each frame and keeps a number only when it differs from the last one
    // kept. The 200 frames are a fixed limit, so a count that takes longer comes back incomplete.
    for (int frame = 0; frame < 200; ++frame) {
        w.frames(1);
        const std::string now = text(w, "Chest/Count");
        if (!now.empty() && now != "-" && (shown.empty() || shown.back() != now)) shown.push_back(now);
    }
    return shown;
}

TEST(RewardChestTest, CountsSevenThousandThreeHundredAndFiftyInSixtySixNumbers) {
    TestWorld w;
    w.build(Json::array({currency(), chest("")}));
    const auto shown = openChest(w, RewardBox::RewardType::coins, 7350);
    // Checked first and fatally, because the next comparison takes the first ten entries.
    ASSERT_EQ(shown.size(), 66u);
    const std::vector<std::string> start = {"0", "1000", "2000", "3000", "3500", "4000", "4500", "5000", "5500", "5600"};
    // The steps shrink as the count nears its end: 1000 up to 3000, then 500 up to 5500, then 100.
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 10), start);
    // Gives a number's position in the list, so a difference of 1 means two numbers were shown one
    // after the other. The checks below find a step of 50 after 6400, of 10 before 7340 and of 1
    // after it. A number that was skipped would give the list's size instead.
    auto at = [&](const std::string& n) { return std::find(shown.begin(), shown.end(), n) - shown.begin(); };
    EXPECT_EQ(at("6450") - at("6400"), 1);
    EXPECT_EQ(at("7340") - at("7330"), 1);
    EXPECT_EQ(at("7341") - at("7340"), 1);
    EXPECT_EQ(shown.back(), "7350");
    EXPECT_EQ(PrefsStore::instance().getInt("coins", 0), 7350);
    EXPECT_TRUE(w.active("Chest/Ok"));
}

TEST(RewardChestTest, EachKindPaysItsKeyAndAlwaysEndsOnTheOkButton) {
    // Both balances start above zero, so paying into the wrong key or overwriting one would show.
    // Twelve experience points turn 5 into 17 and leave the 40 coins alone. Even a kind that
    // counts and pays nothing must reach the OK button, or the player could not leave the chest.
    struct Case {
        const char* what;
        RewardBox::RewardType kind;
        int amount;
        std::vector<std::string> shown;
        int coins, xp;
        const char* face;
    } cases[] = {
        {"nothing to pay", RewardBox::RewardType::coins, 0, {"0"}, 40, 5, "Chest/CoinsCard"},
        {"experience", RewardBox::RewardType::xp, 12, {"0", "10", "11", "12"}, 40, 17, "Chest/XpCard"},
        {"a card pays nothing yet", RewardBox::RewardType::card, 500, {}, 40, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        PrefsStore::instance().setInt("coins", 40);
        PrefsStore::instance().setInt("Xp", 5);
        w.build(Json::array({currency(), chest("")}));
        EXPECT_EQ(openChest(w, c.kind, c.amount), c.shown);
        EXPECT_EQ(PrefsStore::instance().getInt("coins", 0), c.coins);
        EXPECT_EQ(PrefsStore::instance().getInt("Xp", 0), c.xp);
        EXPECT_TRUE(w.active("Chest/Ok"));
        // At most one face may be active; for the card kind the expected face is null, so all
        // three must be off.
        for (const char* face : {"Chest/CoinsCard", "Chest/XpCard", "Chest/CharacterCard"})
            EXPECT_EQ(w.active(face), c.face && std::string(c.face) == face) << face;
    }
}

TEST(RewardChestTest, AChestClosedWhileCountingStillPaysWhatWasClaimed) {
    TestWorld w;
    w.build(Json::array({currency(), chest("")}));
    auto* box = w.get<RewardBox>("Chest");
    box->gameObject().setActive(true);
    box->mRewardType = RewardBox::RewardType::coins;
    box->Cashtogive = 600;
    w.seconds(0.3);
    EXPECT_EQ(PrefsStore::instance().getInt("coins", 0), 0);
    // No frame runs before the next check, so the deactivation itself has to pay the full 600,
    // however far the count had got.
    box->gameObject().setActive(false);
    EXPECT_EQ(PrefsStore::instance().getInt("coins", 0), 600);
    w.seconds(2);
    EXPECT_EQ(PrefsStore::instance().getInt("coins", 0), 600); // once
}

// ---- spin wheel -------------------------------------------------------------------------------------

CatalogueRef<BC_Reward> prizeOf(const std::string& key, int value, int priority, bool add = true) {
    // Builds a prize in memory, with one reward and no catalogue file behind it. `priority` is its
    // weight in the draw.
    auto r = std::make_shared<BC_Reward>();
    r->_name = key + " " + std::to_string(value);
    r->_rewards = {multiReward{key, value, add}};
    r->priority = priority;
    return CatalogueRef<BC_Reward>("test", std::move(r));
}

/// The spin screen: its manager, the two spin buttons with the countdown, the wheel, the prize panel
/// and the coin warning.
Json spinScreen() {
    // The manager sits on its own root because the panel starts inactive and has to be opened from
    // outside. TimeToOpen is in milliseconds: 14400000 is the four hours that the cooldown test
    // counts down.
    return Json::array({
        currency(),
        object("Panel", {component("FocusScope")},
               {object("FreeSpinBtn", {component("Image"), component("Button")}),
                object("SpinBtn", {component("Image"), component("Button")}, {object("Time", {component("Text")})}),
                object("Wheel", {component("SpinWheel", {{"rewardPanel", "Panel/Prize"},
                                                         {"_coinWarning", "Panel/Warning"},
                                                         {"_coinWarningText", "Panel/Warning/Text"}})}),
                object("Prize", {}, {}, false),
                object("Warning", {}, {object("Text", {component("Text")})}, false)},
               false),
        object("Spin", {component("SpinManager", {{"FreeSpinBtn", "Panel/FreeSpinBtn"},
                                                  {"SpinBtn", "Panel/SpinBtn"},
                                                  {"timeText", "Panel/SpinBtn/Time"},
                                                  {"_spinPanel", "Panel"},
                                                  {"_spinWheel", "Panel/Wheel"},
                                                  {"TimeToOpen", 14400000}})}),
    });
}

/// Builds the spin screen with these prizes, opened.
SpinWheel* openSpinScreen(TestWorld& w, std::vector<CatalogueRef<BC_Reward>> prizes) {
    w.build(spinScreen());
    auto* wheel = w.get<SpinWheel>("Wheel");
    // The prizes go in before the panel opens, so the wheel starts with its final number of slots.
    wheel->prize = std::move(prizes);
    w.get<SpinManager>("Spin")->OpenSpinPanel();
    w.frames(1);
    return wheel;
}

TEST(SpinWheelTest, PrioritiesWeighTheDraw) {
    TestWorld w;
    auto* wheel = openSpinScreen(w, {prizeOf("coins", 1, 100), prizeOf("coins", 2, 100), prizeOf("coins", 3, 0),
                                     prizeOf("coins", 4, 300)});
    // Four prizes share 360 degrees, including the one with priority 0 that can never win.
    EXPECT_EQ(wheel->anglePerItem, 90.0f);
    engine::Random::seed(1234);
    int wins[4] = {};
    constexpr int kDraws = 10000;
    for (int i = 0; i < kDraws; ++i)
        ++wins[wheel->GetRewardNumber()];
    // The weights 100, 100, 0 and 300 add up to 500, giving shares of 0.2, 0.2, 0 and 0.6. Over
    // 10000 draws the 0.015 margin is about three standard deviations for the largest share, and
    // the fixed seed makes the result repeatable.
    EXPECT_EQ(wins[2], 0);
    EXPECT_NEAR(wins[3] / double(kDraws), 0.6, 0.015);
    EXPECT_NEAR(wins[0] / double(kDraws), 0.2, 0.015);
    EXPECT_NEAR(wins[1] / double(kDraws), 0.2, 0.015);
}

TEST(SpinWheelTest, ASpinIsChargedAndPaidTogetherWhenItStopsAndASecondRequestChargesNothing) {
    TestWorld w;
    std::vector<CatalogueRef<BC_Reward>> prizes;
    for (int i = 0; i < 8; ++i)
        prizes.push_back(prizeOf("coins", i + 1, 100)); // slot i pays i + 1: the win names its slot
    // Enough for two spins at 100 each, so a second request that got through would really be
    // charged and not just fail for lack of coins.
    PrefsStore::instance().setInt("coins", 250);
    auto* wheel = openSpinScreen(w, std::move(prizes));
    engine::Random::seed(99);
    wheel->Spin(1);
    ASSERT_TRUE(wheel->spinning);
    // Three more requests while the wheel turns, one of them through the manager; all of them must
    // be ignored.
    wheel->Spin(1);
    wheel->Spin(0);
    w.get<SpinManager>("Spin")->UsePaidSpin();
    w.seconds(1);
    EXPECT_EQ(PrefsStore::instance().getInt("coins", 0), 250); // nothing taken while it turns
    w.seconds(12);
    EXPECT_FALSE(wheel->spinning);
    // If slot 3 wins, the balance is 250 - 100 + 4 = 154, because that slot pays 4.
    EXPECT_EQ(PrefsStore::instance().getInt("coins", 0), 250 - 100 + wheel->itemNumber + 1);
    EXPECT_TRUE(w.active("Prize"));
    // Adding two full turns before the remainder brings a negative angle into 0 to 360. With eight
    // slots of 45 degrees, slot 3 has to come to rest at 135.
    EXPECT_NEAR(std::fmod(wheel->CurrentAngle() + 720.0f, 360.0f), wheel->itemNumber * 45.0f, 0.01f);
    EXPECT_EQ(countLog("Prize coins : "), 1);
}

TEST(SpinWheelTest, AFreeSpinKeepsItsFlagUntilThePrizeIsSavedWithIt) {
    TestWorld w;
    auto& store = PrefsStore::instance();
    store.setInt("hasFreeSpin", 1);
    // A value no present-day clock would give, so any rewrite of the stamp is noticed.
    store.setString("lastFreeSpinUsed", "5");
    auto* wheel = openSpinScreen(w, {prizeOf("Xp", 30, 100)});
    EXPECT_TRUE(w.active("FreeSpinBtn"));
    w.get<SpinManager>("Spin")->UseFreeSpin();
    EXPECT_TRUE(wheel->spinning);
    w.seconds(1);
    EXPECT_FALSE(w.active("FreeSpinBtn")); // the offer is gone at once
    EXPECT_TRUE(w.active("SpinBtn"));
    EXPECT_EQ(store.getInt("hasFreeSpin", 0), 1); // saved only with the prize
    EXPECT_EQ(store.getString("lastFreeSpinUsed"), "5");
    w.seconds(12);
    // The default is 1 here, so a missing key would fail and only a stored 0 passes. The sole
    // prize makes the outcome certain: 30 experience points.
    EXPECT_EQ(store.getInt("hasFreeSpin", 1), 0);
    EXPECT_NE(store.getString("lastFreeSpinUsed"), "5");
    EXPECT_EQ(store.getInt("Xp", 0), 30);
    EXPECT_FALSE(w.active("FreeSpinBtn"));
}

TEST(SpinWheelTest, AWheelStoppedFromOutsideMidSpinChargesAndPaysNothing) {
    TestWorld w;
    auto& store = PrefsStore::instance();
    store.setInt("hasFreeSpin", 1);
    store.setInt("coins", 300);
    auto* wheel = openSpinScreen(w, {prizeOf("coins", 50, 100)});
    auto* manager = w.get<SpinManager>("Spin");
    manager->UseFreeSpin();
    w.seconds(1);
    // The wheel is a child of the panel, so closing the panel in mid-spin stops it before the
    // result is settled. The flag and the balance must be as they were before the spin.
    w.find("Panel")->setActive(false);
    EXPECT_FALSE(wheel->spinning);
    EXPECT_EQ(store.getInt("hasFreeSpin", 0), 1);
    EXPECT_EQ(store.getInt("coins", 0), 300);
    // Opened again, the free spin is still on offer and a paid one works as ever.
    manager->OpenSpinPanel();
    w.frames(3);
    EXPECT_TRUE(w.active("FreeSpinBtn"));
    wheel->Spin(1);
    w.seconds(13);
    // 300 - 100 + 50. The paid spin leaves the free one untouched, as the next check shows.
    EXPECT_EQ(store.getInt("coins", 0), 250);
    EXPECT_EQ(store.getInt("hasFreeSpin", 0), 1);
}

TEST(SpinWheelTest, APaidSpinWithoutAHundredCoinsDoesNotTurnAndSaysWhatIsMissing) {
    TestWorld w;
    // One coin below the price, the closest balance that must still be refused; the warning names
    // exactly that difference.
    PrefsStore::instance().setInt("coins", 99);
    auto* wheel = openSpinScreen(w, {prizeOf("coins", 500, 100)});
    w.get<SpinManager>("Spin")->UsePaidSpin();
    EXPECT_FALSE(wheel->spinning);
    EXPECT_TRUE(w.active("Warning"));
    EXPECT_EQ(text(w, "Panel/Warning/Text"), "Need 1 more coins!");
    w.seconds(1.1);
    EXPECT_FALSE(w.active("Warning"));
    EXPECT_EQ(PrefsStore::instance().getInt("coins", 0), 99);
    // No prize was logged, so the refused spin did not settle unseen during the frames that ran.
    EXPECT_EQ(countLog("Prize "), 0);
}

// The remaining wait is four hours less the time since the last free spin, and never more than
// four hours. With the clock an hour back the plain sum would give 5 hours, but the text stays at
// 4h. An hour on leaves 3h, and one second past the four hours opens the offer.
TEST_F(RewardsTest, TheFreeSpinCooldownCountsFromTheLastOneAndAClockSetBackGivesNoSpin) {
    struct Case {
        const char* what;
        double secondsSinceStamp;
        bool free;
        const char* text;
    } cases[] = {
        {"clock set back an hour", -3600, false, "4h 00m 00s"},
        {"an hour on", 3600, false, "3h 00m 00s"},
        {"just past four hours", 4 * 3600 + 1, true, "00:00:00"},
    };
    const auto stamp = *LocalDateTime::parse("2027/01/02 10:00:00");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        // Without a stored free spin, only the elapsed cooldown can bring the button up.
        PrefsStore::instance().setInt("hasFreeSpin", 0);
        PrefsStore::instance().setString("lastFreeSpinUsed", std::to_string(stamp.ticks()));
        clockAt("2027/01/02 10:00:00");
        // Measured from the stamp, since the clock was just set to that same time.
        offset = c.secondsSinceStamp;
        openSpinScreen(w, {prizeOf("coins", 1, 100)});
        w.frames(2);
        EXPECT_EQ(w.active("FreeSpinBtn"), c.free);
        EXPECT_EQ(text(w, "Panel/SpinBtn/Time"), c.text);
    }
}

} // namespace
