/*
 * Drives the character selection panel in a small built scene and checks both what it shows and
 * what it stores. JSON helpers assemble the panel, `open()` builds it and runs one frame, and the
 * tests then call the panel's methods and read back controls, saved values and statics. Ownership
 * is saved per side and index, so "1Cars2" is the third character of side 1, the humans. The store
 * and `SelectedPlayerNum` outlive a panel, which lets a test destroy the scene and open it again
 * as a later visit; creating a `TestWorld` empties the store.
 */
#include "LevelUiTestWorld.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameSCripts/CurrencyManager.h"
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"
#include "game/GameSCripts/Mainmenu/PlayerStatus.h"

using namespace levelui;
using engine::PrefsStore;

namespace {

// The speed of 5.5 beside a whole health of 50 lets the tests check that a fraction is shown and
// that a whole number gets no decimals.
Json record(const std::string& name, int cost, float health = 50) {
    return {{"_Player", ""}, {"name", name}, {"Health", health},
            {"speed", 5.5},  {"Attack", 30}, {"cost", cost}};
}

// The first character is free and the others cost their index times `firstCost`: 500 gives 0, 500
// and 1000.
Json records(const std::vector<std::string>& names, int firstCost) {
    Json out = Json::array();
    for (size_t i = 0; i < names.size(); ++i)
        out.push_back(record(names[i], i == 0 ? 0 : firstCost * static_cast<int>(i)));
    return out;
}

/// A selection panel "Panel" with every control it names as a child, a coin store holding `coins`, and
/// an inactive unlock-by-ads status.
Json panel(Json goats, Json humans, bool active = true) {
    auto p = [](const std::string& n) { return "Panel/" + n; };
    Json fields = {
        {"_GoatsData", std::move(goats)}, {"_HumansData", std::move(humans)}, {"_adStatus", p("AdStatus")}};
    Json children = Json::array();
    // Each name serves both as the field on the manager and as the child it points to, so the two
    // can't drift apart.
    for (const char* n : {"SpawnPoint", "SelectButton", "SelectButton2", "BuyButton", "UnlockWithAdBtn",
                          "buyWarning", "statsPanel"}) {
        fields[n] = p(n);
        // The warning and the stats start hidden, so a test that finds them showing knows the
        // panel switched them on.
        children.push_back(
            object(n, {}, {}, std::string(n) != "buyWarning" && std::string(n) != "statsPanel"));
    }
    for (const char* n : {"NextButton", "PreviousButton"}) {
        fields[n] = p(n);
        children.push_back(object(n, {component("Image"), component("Button")}));
    }
    for (const char* n : {"AdsWatchedTxt", "TotalAdsToWatchTxt", "PriceText", "healthValue", "attackValue",
                          "speedValue", "Playernames"}) {
        fields[n] = p(n);
        // The dash makes a text the panel failed to write stand out from a real value such as "0".
        children.push_back(object(n, {component("Text", {{"text", "-"}})}));
    }
    for (const char* n : {"healthSlider", "attackSlider", "speedSlider"}) {
        fields[n] = p(n);
        // A maximum of 100 keeps values such as 50 and 5.5 inside the slider's range.
        children.push_back(object(n, {component("Slider", {{"maxValue", 100}})}));
    }
    // Spelling out `std::pair` for the first entry fixes the list's type, which lets the second be
    // written with braces alone.
    for (const auto& [button, highlight] :
         {std::pair{"GoatsSelBtn", "GoatHighlight"}, {"HumansSelBtn", "HumanHighlight"}}) {
        fields[button] = p(button);
        fields[highlight] = p(std::string(button) + "/" + highlight);
        // Built as not interactable, so finding the button usable later shows that the panel
        // enabled it. The label sits under the highlight because both take the highlight's colour.
        children.push_back(
            object(button, {component("Image"), component("Button", {{"interactable", false}})},
                   {object(highlight, {component("Image")}, {object("Label", {component("Text")})})}));
    }
    // Starts switched off, because switching it on counts as one watched ad.
    children.push_back(object(
        "AdStatus", {component("PlayerStatus", {{"CurrentUnlockState", "UnlockWithAd"}, {"AdsToWatch", 2}})},
        {}, false));
    // The panel has to stay second in this array: `menuPanel()` reaches it by index 1 to change
    // its fields.
    return Json::array({
        object("CurrencyManager", {component("CurrencyManager", {{"_coinsPref", "coins"}})}),
        object("Panel", {component("PlayerSelManager", fields)}, children, active),
    });
}

// The sides are priced differently so that a price or charge taken from the wrong side shows:
// index 1 costs 500 as a goat and 700 as a human.
Json threeAndThree() {
    return panel(records({"WhiteBean", "RedHeadGoat", "BlackGoat"}, 500),
                 records({"Marty", "Carlas", "Juliea"}, 700));
}

/// The panel as the menu places it: a goat tab that opens on the first goat, a price row with its
/// coin and an "owned" label, and a message in the buy warning.
Json menuPanel() {
    Json objects = threeAndThree();
    // These are references into `objects`, so the edits below change the document that is
    // returned.
    Json& p = objects[1];
    Json& fields = p["components"][0]["fields"];
    // One starting index per side: goats open on index 1, humans on index 0.
    fields["_sideOpensOn"] = {1, 0};
    fields["CoinImg"] = "Panel/CoinImg";
    fields["_ownedLabel"] = "Panel/OwnedLabel";
    fields["_buyWarningText"] = "Panel/buyWarning/Message";
    p["children"].push_back(object("CoinImg"));
    p["children"].push_back(object("OwnedLabel", {}, {}, false));
    // The warning already exists as a child without children, so it is looked up by name to
    // receive its message.
    for (auto& child : p["children"])
        if (child["name"] == "buyWarning") child["children"] = {object("Message", {component("Text")})};
    return objects;
}

class MenuCharacterTest : public ::testing::Test {
  protected:
    // The returned pointer is good only until the panel's root is destroyed; a test that rebuilds
    // the scene must take the new one.
    PlayerSelManager* open(Json objects) {
        w.build(std::move(objects));
        w.frames(1);
        return w.get<PlayerSelManager>("Panel");
    }
    // Looks at the whole parent chain, so everything in the panel counts as hidden once the panel
    // itself is closed.
    bool shows(const std::string& child) { return w.active("Panel/" + child); }
    std::string text(const std::string& child) { return w.get<engine::Text>("Panel/" + child)->text; }
    bool interactable(const std::string& child) {
        return w.get<engine::Button>("Panel/" + child)->interactable;
    }

    TestWorld w;
};

TEST_F(MenuCharacterTest, AFreshStoreOwnsTheFirstCharacterOfEachSideOnly) {
    auto* psm = open(threeAndThree());
    auto& store = PrefsStore::instance();
    // Reading with a default of 0 makes a missing entry count as not owned, so 1 proves that the
    // panel wrote it.
    EXPECT_EQ(store.getInt("0Cars0", 0), 1);
    EXPECT_EQ(store.getInt("1Cars0", 0), 1);
    EXPECT_EQ(PlayerSelManager::SelectedPlayerNum, 0);
    // The panel is right at once, even on the very first run.
    EXPECT_TRUE(shows("SelectButton"));
    EXPECT_FALSE(shows("BuyButton"));
    EXPECT_TRUE(shows("statsPanel"));
    EXPECT_EQ(text("Playernames"), "WhiteBean");
    EXPECT_EQ(text("healthValue"), "50");
    EXPECT_EQ(text("speedValue"), "5.5");
    EXPECT_FLOAT_EQ(w.get<engine::Slider>("Panel/speedSlider")->value, 5.5f);

    psm->nextPlayer();
    EXPECT_EQ(text("Playernames"), "RedHeadGoat");
    EXPECT_FALSE(shows("SelectButton"));
    EXPECT_FALSE(shows("SelectButton2"));
    EXPECT_TRUE(shows("BuyButton"));
    EXPECT_TRUE(shows("UnlockWithAdBtn"));
    EXPECT_EQ(text("PriceText"), "500");
}

TEST_F(MenuCharacterTest, BrowsingStaysInsideBothSidesLists) {
    struct Case {
        const char* what;
        std::vector<std::string> goats, humans;
    } cases[] = {
        {"3 and 3", {"WhiteBean", "RedHeadGoat", "BlackGoat"}, {"Marty", "Carlas", "Juliea"}},
        {"3 and 5",
         {"WhiteBean", "RedHeadGoat", "BlackGoat"},
         {"Marty", "Carlas", "Juliea", "Marty", "Carlas"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world per case empties the store, so a choice or purchase from one case can't
        // shape the next.
        TestWorld fresh;
        fresh.build(panel(records(c.goats, 100), records(c.humans, 100)));
        fresh.frames(1);
        auto* psm = fresh.get<PlayerSelManager>("Panel");
        EXPECT_FALSE(fresh.get<engine::Button>("Panel/PreviousButton")->interactable);
        // Stepping back from the first character must leave the index at 0 rather than go to -1.
        psm->PreviousPlayer();
        EXPECT_EQ(PlayerSelManager::SelectedPlayerNum, 0);
        for (int side = 0; side < 2; ++side) {
            psm->ChangePlayerType(side);
            // Six steps are more than either list holds, so the index runs into its bound.
            for (int k = 0; k < 6; ++k)
                psm->nextPlayer();
            // Both sides stop at index 2, even with five humans, so the index reached is valid in
            // either list.
            EXPECT_EQ(PlayerSelManager::SelectedPlayerNum, 2) << "side " << side;
            EXPECT_TRUE(fresh.get<engine::Button>("Panel/PreviousButton")->interactable);
        }
        if (c.humans.size() == 3) {
            EXPECT_FALSE(fresh.get<engine::Button>("Panel/NextButton")->interactable);
        }
    }
}

TEST_F(MenuCharacterTest, ChangingSideResetsTheIndexWritesTheSideAndMovesTheHighlight) {
    auto* psm = open(threeAndThree());
    // Moves to index 2 first; otherwise the reset to 0 on changing side would not be visible.
    psm->nextPlayer();
    psm->nextPlayer();
    psm->ChangePlayerType(1);
    EXPECT_EQ(PlayerSelManager::SelectedPlayerNum, 0);
    // The default of -1 is no side at all, so it can't be mistaken for a stored value.
    EXPECT_EQ(PrefsStore::instance().getInt("_PlayerType", -1), 1);
    EXPECT_EQ(text("Playernames"), "Marty");
    const glm::vec4 yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f}, white{1.0f};
    EXPECT_EQ(w.get<engine::Image>("Panel/HumansSelBtn/HumanHighlight")->color, yellow);
    EXPECT_EQ(w.get<engine::Text>("Panel/HumansSelBtn/HumanHighlight/Label")->color, yellow);
    EXPECT_EQ(w.get<engine::Image>("Panel/GoatsSelBtn/GoatHighlight")->color, white);
    EXPECT_TRUE(w.get<engine::Button>("Panel/HumansSelBtn")->interactable);

    // A side out of range falls back to side 0 and is logged once, instead of indexing past the
    // two lists.
    psm->ChangePlayerType(5); // no such side
    EXPECT_EQ(psm->_PlayersType, 0);
    EXPECT_EQ(countLog("side 5 does not exist"), 1);
}

TEST_F(MenuCharacterTest, BuyChecksChargesAndShowsTheShownSidesPrice) {
    auto* psm = open(threeAndThree());
    auto& store = PrefsStore::instance();
    // 800 coins cover the 700 for Carlas and leave 100, too few for the 1400 of Juliea further
    // down.
    CurrencyManager::instance->AddCoins(800);
    psm->ChangePlayerType(1);
    psm->nextPlayer(); // Carlas: 700 on the human side, 500 for the goat of the same index
    EXPECT_EQ(text("PriceText"), "700");

    psm->Buy();
    EXPECT_EQ(CurrencyManager::instance->GetCoins(), 100);
    EXPECT_EQ(store.getInt("1Cars1", 0), 1);
    // The goat with the same index must stay locked: a purchase counts for one side only.
    EXPECT_EQ(store.getInt("0Cars1", 0), 0);
    EXPECT_TRUE(shows("SelectButton"));
    EXPECT_FALSE(shows("BuyButton"));
    EXPECT_FALSE(shows("UnlockWithAdBtn"));
    psm->Buy(); // owned: nothing more is charged
    EXPECT_EQ(CurrencyManager::instance->GetCoins(), 100);

    // Short of coins: the warning shows for a second and nothing else changes.
    psm->nextPlayer(); // Juliea, 1400
    psm->Buy();
    EXPECT_TRUE(shows("buyWarning"));
    EXPECT_EQ(CurrencyManager::instance->GetCoins(), 100);
    EXPECT_EQ(store.getInt("1Cars2", 0), 0);
    // This runs 70 frames, about 1.09 s, just past the second for which the warning stays up.
    w.seconds(1.1);
    EXPECT_FALSE(shows("buyWarning"));
}

TEST_F(MenuCharacterTest, AdsUnlockOnceTheNeededNumberIsCounted) {
    struct Case {
        int needed;
        // With a target of 2 the second call unlocks. A target of 0 still takes one call, since
        // the unlock happens when an ad is counted and not when the character is shown.
        int callsToUnlock;
    } cases[] = {{2, 2}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("needs " + std::to_string(c.needed));
        TestWorld fresh;
        fresh.build(threeAndThree());
        fresh.frames(1);
        auto* psm = fresh.get<PlayerSelManager>("Panel");
        psm->nextPlayer();
        // Set after the panel has started, because starting fills this static with the status's
        // own target of 2.
        PlayerSelManager::AdsToWatchNum = c.needed;
        for (int k = 1; k <= c.callsToUnlock; ++k) {
            // Checked before each call, so an unlock that comes one ad too early is caught.
            EXPECT_EQ(PrefsStore::instance().getInt("0Cars1", 0), 0) << "before call " << k;
            psm->UnlockWithAd();
        }
        EXPECT_EQ(PrefsStore::instance().getInt("AdsToWatch1", 0), c.callsToUnlock);
        EXPECT_EQ(PrefsStore::instance().getInt("0Cars1", 0), 1);
        EXPECT_FALSE(fresh.active("Panel/UnlockWithAdBtn"));
        EXPECT_TRUE(fresh.active("Panel/SelectButton"));
        EXPECT_FALSE(fresh.active("Panel/BuyButton"));
    }
}

TEST_F(MenuCharacterTest, TheAdStatusGivesTheTargetAndCountsOneAdEachTimeItIsSwitchedOn) {
    auto* psm = open(threeAndThree());
    // The status is still switched off here, so the panel has to read the target of 2 from an
    // inactive object.
    EXPECT_EQ(PlayerSelManager::AdsToWatchNum, 2);
    psm->nextPlayer();
    EXPECT_EQ(text("AdsWatchedTxt"), "0");
    EXPECT_EQ(text("TotalAdsToWatchTxt"), "2");
    // The count is expected with no frame in between, so it must happen during activation. One ad
    // out of two leaves the character locked.
    w.find("Panel/AdStatus")->setActive(true);
    EXPECT_EQ(text("AdsWatchedTxt"), "1");
    EXPECT_EQ(PrefsStore::instance().getInt("0Cars1", 0), 0);
    EXPECT_TRUE(countLog("1CurrentAdWatched") >= 1);
}

TEST_F(MenuCharacterTest, ThePlayedCharacterIsTheLastOneConfirmed) {
    auto* psm = open(threeAndThree());
    // Shown but not owned, then the panel closes: the confirmed character stays the one played.
    psm->nextPlayer();
    psm->SelectButtonFn();
    EXPECT_TRUE(w.active("Panel"));
    EXPECT_EQ(countLog("0Cars1 is not owned; not selected"), 1);
    // Closing the panel drops the browsed index 1 and goes back to the confirmed 0.
    w.find("Panel")->setActive(false);
    EXPECT_EQ(PlayerSelManager::SelectedPlayerNum, 0);

    // Owned and selected: stored, the panel closes, and the next visit opens on it.
    PrefsStore::instance().setInt("0Cars2", 1);
    // Reopening starts from the confirmed index 0, so two steps lead to the character just marked
    // as owned.
    w.find("Panel")->setActive(true);
    psm->nextPlayer();
    psm->nextPlayer();
    psm->SelectButtonFn();
    EXPECT_FALSE(w.active("Panel"));
    EXPECT_EQ(PrefsStore::instance().getInt("SelectedPlayer", -1), 2);
    EXPECT_EQ(PlayerSelManager::SelectedPlayerNum, 2);

    // Loops over a copy, because destroying a root changes the world's own list. The store is left
    // as it is, which is what makes the rebuilt scene a second visit.
    for (auto* root : std::vector<engine::GameObject*>(w.world().roots()))
        w.world().destroyImmediate(root);
    // Cleared so that the 2 expected next can only have come from the store.
    PlayerSelManager::SelectedPlayerNum = 0; // a new run
    auto* again = open(threeAndThree());
    EXPECT_EQ(PlayerSelManager::SelectedPlayerNum, 2);
    EXPECT_EQ(again->_PlayersType, 0);
    EXPECT_EQ(text("Playernames"), "BlackGoat");
}

TEST_F(MenuCharacterTest, TheGoatTabOpensOnTheFirstGoatAndAConfirmedChoiceIsKept) {
    auto* psm = open(menuPanel());
    // Nothing confirmed yet: the panel opens where the goat tab does, past the baby.
    EXPECT_EQ(text("Playernames"), "RedHeadGoat");
    psm->OpenSide(1);
    EXPECT_EQ(text("Playernames"), "Marty");
    EXPECT_EQ(engine::PrefsStore::instance().getInt("_PlayerType", -1), 1);
    // Opening a side follows `_sideOpensOn`, so the goats start at index 1 again and not at their
    // first entry.
    psm->OpenSide(0);
    EXPECT_EQ(text("Playernames"), "RedHeadGoat");
    psm->PreviousPlayer();
    EXPECT_EQ(text("Playernames"), "WhiteBean"); // the baby is one step back

    // The baby confirmed: the next visit opens on it.
    psm->SelectButtonFn();
    for (auto* root : std::vector<engine::GameObject*>(w.world().roots()))
        w.world().destroyImmediate(root);
    // The confirmed index is 0 while the goat tab would open on 1. The panel must therefore tell a
    // stored 0 from nothing stored, or it would show RedHeadGoat.
    open(menuPanel());
    EXPECT_EQ(text("Playernames"), "WhiteBean");
}

TEST_F(MenuCharacterTest, AnOwnedCharacterShowsOwnedInPlaceOfItsPrice) {
    auto* psm = open(menuPanel());
    CurrencyManager::instance->AddCoins(600);
    EXPECT_TRUE(shows("PriceText"));
    EXPECT_TRUE(shows("CoinImg"));
    EXPECT_FALSE(shows("OwnedLabel"));
    // The price row must change right after the purchase; no frame runs before the checks.
    psm->Buy(); // RedHeadGoat, 500
    EXPECT_FALSE(shows("PriceText"));
    EXPECT_FALSE(shows("CoinImg"));
    EXPECT_TRUE(shows("OwnedLabel"));
    psm->nextPlayer(); // BlackGoat: not owned, priced again
    EXPECT_TRUE(shows("PriceText"));
    EXPECT_EQ(text("PriceText"), "1000");
    EXPECT_FALSE(shows("OwnedLabel"));
}

TEST_F(MenuCharacterTest, EveryShortBuyShowsTheMissingCoinsForAFullSecond) {
    auto* psm = open(menuPanel());
    // 120 coins against a price of 500 leave the 380 named in the message.
    CurrencyManager::instance->AddCoins(120);
    psm->Buy(); // RedHeadGoat, 500
    EXPECT_TRUE(shows("buyWarning"));
    EXPECT_EQ(text("buyWarning/Message"), "Need 380 more coins!");
    w.seconds(0.8);
    // The second attempt must restart the second. After 0.5 s more, 1.3 s have passed since the
    // first attempt but only 0.5 s since this one, so a leftover first timer would already have
    // hidden the warning.
    psm->Buy(); // again before the first second is out
    w.seconds(0.5);
    EXPECT_TRUE(shows("buyWarning"));
    // Brings the time since the second attempt to about 1.1 s, past its full second.
    w.seconds(0.6);
    EXPECT_FALSE(shows("buyWarning"));
    EXPECT_EQ(CurrencyManager::instance->GetCoins(), 120);
}

} // namespace
