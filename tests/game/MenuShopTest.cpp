/*
 * Checks buying and wearing in the menu's shop through the stored keys, the coins and what is
 * active in the scene. A purchase is stored per item as "Item<type>isUnlocked<index>" for every
 * character, while "Item<character><type>" holds the index one character wears, -1 for none.
 * PlayerSelManager::SelectedPlayerNum decides whose worn items are meant. Stored values and the
 * character are set before the shop is built and run for a frame; SelectItem then works within the
 * open tab, so ItemType comes first unless tab 0 is meant.
 */
#include "LevelUiTestWorld.h"

#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/GameSCripts/CurrencyManager.h"
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"
#include "game/GameSCripts/Shop/ItemIntililizer.h"
#include "game/GameSCripts/Shop/ShopManager.h"

using namespace levelui;
using engine::PrefsStore;

namespace {

// The type is also the tab number and the index into ItemTypes: 0 for caps, 1 for glasses, 2 for
// gloves.
constexpr int kTypes = 3;
constexpr int kButtons = 6; // the catalogue's items per type

/// A shop "Shop" as the menu lays it out, every control a child, its preview built from the real
/// wearer models on "Stage", and a coin store under "coins".
Json shop() {
    Json panels = Json::array();
    Json children = Json::array();
    for (int t = 0; t < kTypes; ++t) {
        const std::string tab = "Tab" + std::to_string(t);
        Json buttons = Json::array();
        Json child = Json::array();
        // Each button goes into two lists in the same order: its path into the panel's Child list
        // and the object into the tab. Entry i must stay item i, so B3 of Tab1 is "Shop/Tab1/B3"
        // in both.
        for (int i = 0; i < kButtons; ++i) {
            const std::string b = "Shop/" + tab + "/B" + std::to_string(i);
            child.push_back(b);
            // The lock starts visible and the outline hidden, so a lock that is gone later was
            // hidden by the shop.
            buttons.push_back(object("B" + std::to_string(i),
                                     {component("ButtonClickWear", {{"OutlineImg", b + "/Outline"}, {"lockImg", b + "/Lock"}})},
                                     {object("Outline", {}, {}, false), object("Lock")}));
        }
        // Added after the buttons and left out of Child, so it does not count as an item.
        buttons.push_back(object("Arrow", {}, {}, false));
        children.push_back(object(tab, {}, buttons, t == 0));
        panels.push_back({{"Root", "Shop/" + tab}, {"Arrow", "Shop/" + tab + "/Arrow"}, {"Child", child}});
    }
    // All of these start hidden, so one that is showing was turned on by the shop. The Label
    // inside BuyWarning is the text the warning writes to.
    for (const char* n : {"BuyBtn", "EquipBtn", "UnEquipBtn", "BuyWarning", "PriceRow"})
        children.push_back(object(n, {}, {object("Label", {component("Text")})}, false));
    children.push_back(object("PriceTxt", {component("Text", {{"text", "-"}})}));
    // The order of the looks matters: in _goatLooks, entry 0 is WhiteBean and entry 1 RedHeadGoat,
    // the same models the tests create by hand for characters 0 and 1.
    Json fields = {{"Panels", panels},
                   {"BuyBtn", "Shop/BuyBtn"},
                   {"EquipBtn", "Shop/EquipBtn"},
                   {"UnEquipBtn", "Shop/UnEquipBtn"},
                   {"BuyWarning", "Shop/BuyWarning"},
                   {"PriceTxt", "Shop/PriceTxt"},
                   {"_priceRow", "Shop/PriceRow"},
                   {"_buyWarningText", "Shop/BuyWarning/Label"},
                   {"_previewSpot", "Stage"},
                   {"_goatLooks",
                    {"templates/wearers/WhiteBean.json", "templates/wearers/RedHeadGoat.json",
                     "templates/wearers/BlackGoat.json"}},
                   {"_humanLooks",
                    {"templates/wearers/Marty.json", "templates/wearers/Carlas.json", "templates/wearers/Juliea.json"}}};
    // The "coins" given here is the key under which the purchase test looks up the balance in the
    // store.
    return Json::array({
        object("CurrencyManager", {component("CurrencyManager", {{"_coinsPref", "coins"}})}),
        object("Stage"),
        object("Shop", {component("ShopManager", fields)}, children),
    });
}

// The selected character is static and outlives a test, so it is set to 0 on both sides. The
// destructor also runs when a fatal assertion ends a test early, so a test that switched to
// character 1 does not affect the next.
class MenuShopTest : public ::testing::Test {
  protected:
    MenuShopTest() { PlayerSelManager::SelectedPlayerNum = 0; }
    ~MenuShopTest() override { PlayerSelManager::SelectedPlayerNum = 0; }
    // Stored values and SelectedPlayerNum have to be set before this call, because the shop takes
    // them up during the build and the first frame.
    ShopManager* open() {
        w.build(shop());
        w.frames(1);
        return w.get<ShopManager>("Shop");
    }
    bool shows(const std::string& child) { return w.active("Shop/" + child); }
    /// The item object `index` of `type` on the model `look` (nullptr when it was not built).
    static engine::GameObject* worn(engine::GameObject* look, int type, int index) {
        return look->getComponent<ItemIntililizer>()->ItemTypes[type].Item[index].Template.get();
    }
    // Makes a model apart from the shop's own preview. The tests run a frame before they look at
    // what it wears.
    engine::GameObject* wearer(const std::string& model) {
        return engine::Instantiate::fromTemplate("templates/wearers/" + model + ".json");
    }

    TestWorld w;
};

TEST_F(MenuShopTest, AFreshStoreShowsEveryItemLockedAndATabWithNothingSelected) {
    ShopManager* s = open();
    EXPECT_EQ(ShopManager::instance.get(), s);
    ASSERT_NE(s->My_ItemsInitilizer.get(), nullptr) << "the preview model is built and used";
    s->ItemType(1);
    EXPECT_EQ(s->CurrentItemType, ShopManager::itemType::Glasses);
    // -1 stands for no selection, which is why the buy, equip and unequip buttons must all stay
    // hidden below.
    EXPECT_EQ(s->CurrentItemIndex, -1);
    EXPECT_TRUE(shows("Tab1"));
    EXPECT_FALSE(shows("Tab0"));
    EXPECT_TRUE(shows("Tab1/Arrow"));
    for (const char* b : {"BuyBtn", "EquipBtn", "UnEquipBtn"}) EXPECT_FALSE(shows(b)) << b;
    for (int i = 0; i < kButtons; ++i) EXPECT_TRUE(shows("Tab1/B" + std::to_string(i) + "/Lock"));
}

TEST_F(MenuShopTest, BuyingWithExactlyThePriceOrOneShort) {
    // This test needs a real file, since it also checks what is read back after the store is
    // closed. The process id keeps parallel runs apart.
    const auto dir = std::filesystem::path(testing::TempDir()) / ("shop-" + std::to_string(::getpid()));
    const auto file = dir / "prefs.db";
    struct Case {
        const char* what;
        int shortBy;
    } cases[] = {{"exactly the price", 0}, {"one coin short", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own world, so the coins and the unlocked item of the first do not
        // carry over into the second.
        TestWorld fresh;
        std::filesystem::remove_all(dir);
        auto& store = PrefsStore::instance();
        store.open(file);
        store.deleteAll();
        fresh.build(shop());
        fresh.frames(1);
        auto* s = fresh.get<ShopManager>("Shop");
        s->ItemType(2);
        s->SelectItem(2);
        // The price is read from the catalogue on the preview model, so a changed price does not
        // break the test. It must be above 0, or the case that is one coin short would ask for a
        // negative amount.
        const int cost = s->My_ItemsInitilizer->ItemTypes[2].Item[2].Price;
        ASSERT_GT(cost, 0);
        // With a price of 50, say, this adds 50 or 49 coins. The buy button is expected in both
        // cases: it depends on the item being locked, and the coins are checked only on the
        // attempt to buy.
        CurrencyManager::instance->AddCoins(cost - c.shortBy);
        EXPECT_TRUE(fresh.active("Shop/BuyBtn"));
        EXPECT_EQ(fresh.get<engine::Text>("Shop/PriceTxt")->text, std::to_string(cost));

        s->TryUnlockItem();
        if (c.shortBy == 0) {
            EXPECT_EQ(CurrencyManager::instance->GetCoins(), 0);
            EXPECT_EQ(store.getInt("Item2isUnlocked2", 0), 1);
            EXPECT_FALSE(fresh.active("Shop/Tab2/B2/Lock"));
            EXPECT_TRUE(fresh.active("Shop/EquipBtn"));
            EXPECT_FALSE(fresh.active("Shop/BuyBtn"));
            EXPECT_FALSE(fresh.active("Shop/BuyWarning"));
        } else {
            EXPECT_TRUE(fresh.active("Shop/BuyWarning"));
            EXPECT_EQ(fresh.get<engine::Text>("Shop/BuyWarning/Label")->text, "Need 1 more coins!");
            EXPECT_TRUE(engine::Log::historyContains("Not Enough Money"));
            // The warning closes by itself, so it is checked at once and again after 1.1 seconds.
            // The refused purchase must leave coins, key and lock as they were.
            fresh.seconds(1.1);
            EXPECT_FALSE(fresh.active("Shop/BuyWarning"));
            EXPECT_EQ(CurrencyManager::instance->GetCoins(), cost - 1);
            EXPECT_FALSE(store.hasKey("Item2isUnlocked2"));
            EXPECT_TRUE(fresh.active("Shop/BuyBtn"));
            EXPECT_TRUE(fresh.active("Shop/Tab2/B2/Lock"));
        }
        // What the next launch reads from the file: the payment and the item together.
        const int coins = store.getInt("coins", -1);
        const int unlocked = store.getInt("Item2isUnlocked2", 0);
        // The order matters: with the file closed first, deleteAll empties only the values in
        // memory, and opening the file again has to bring them back from disk.
        store.close();
        store.deleteAll();
        store.open(file);
        EXPECT_EQ(store.getInt("coins", -1), coins);
        EXPECT_EQ(store.getInt("Item2isUnlocked2", 0), unlocked);
        store.close();
        std::filesystem::remove_all(dir);
    }
}

TEST_F(MenuShopTest, WornItemsArePerCharacterAndBoughtOnesServeEveryCharacter) {
    auto& store = PrefsStore::instance();
    // Unlocks cap 3 and glove 1 directly, so the test needs no coins and begins at the equip step.
    store.setInt("Item0isUnlocked3", 1);
    store.setInt("Item2isUnlocked1", 1);
    PlayerSelManager::SelectedPlayerNum = 1;
    ShopManager* s = open();
    engine::GameObject* onStage = wearer("RedHeadGoat"); // another view of character 1, open meanwhile
    w.frames(1);

    s->SelectItem(3);
    EXPECT_TRUE(w.active("Shop/EquipBtn"));
    s->Equip();
    s->ItemType(2);
    s->SelectItem(1);
    s->Equip();
    // The first digit is the character and the second the type: "Item10" is character 1's cap,
    // "Item12" the gloves. No "Item00" may appear, as character 0 was not touched.
    EXPECT_EQ(store.getInt("Item10", -1), 3);
    EXPECT_EQ(store.getInt("Item12", -1), 1);
    EXPECT_FALSE(store.hasKey("Item00"));
    EXPECT_TRUE(w.active("Shop/UnEquipBtn"));

    // The other model of character 1 put them on at once: the cap on its head, a glove on each hand.
    engine::GameObject* cap = worn(onStage, 0, 3);
    ASSERT_NE(cap, nullptr);
    EXPECT_TRUE(cap->activeInHierarchy());
    EXPECT_EQ(cap->transform().parent(), onStage->transform().find("Look/Body/Head"));
    // A pair is one item with two objects: Template goes on the left arm and its single copy on
    // the right. The size check is fatal because _copies[0] is used right after it.
    const ItemIntililizer::item& gloves = onStage->getComponent<ItemIntililizer>()->ItemTypes[2].Item[1];
    ASSERT_EQ(gloves._copies.size(), 1u);
    EXPECT_TRUE(gloves.Template->activeInHierarchy());
    EXPECT_TRUE(gloves._copies[0]->activeInHierarchy());
    EXPECT_EQ(gloves.Template->transform().parent(), onStage->transform().find("Look/Body/ArmL"));
    EXPECT_EQ(gloves._copies[0]->transform().parent(), onStage->transform().find("Look/Body/ArmR"));

    // Character 0 wears nothing, yet may wear what was bought.
    PlayerSelManager::SelectedPlayerNum = 0;
    engine::GameObject* baby = wearer("WhiteBean");
    w.frames(1);
    // The items exist on this model too but are inactive, so being worn is a matter of activation
    // and not of whether the object was built.
    EXPECT_FALSE(worn(baby, 0, 3)->activeInHierarchy());
    EXPECT_FALSE(worn(baby, 2, 1)->activeInHierarchy());
    s->ItemType(0);
    // Opening the tab again selects what the current character wears, which is nothing for
    // character 0.
    EXPECT_EQ(s->CurrentItemIndex, -1);
    s->SelectItem(3);
    EXPECT_TRUE(w.active("Shop/EquipBtn"));
    EXPECT_FALSE(w.active("Shop/BuyBtn"));

    // Taking it off for character 1 leaves the preview as it is until the selection is reset.
    PlayerSelManager::SelectedPlayerNum = 1;
    // Opens the tab again for character 1, so its worn cap 3 becomes the selection that UnEquip
    // takes off.
    s->ItemType(0);
    EXPECT_EQ(s->CurrentItemIndex, 3);
    s->UnEquip();
    // Taking an item off stores -1 and keeps the key. The fallback 0 would give away a missing
    // key.
    EXPECT_EQ(store.getInt("Item10", 0), -1);
    EXPECT_FALSE(cap->activeInHierarchy());
    EXPECT_TRUE(worn(s->_preview.get(), 0, 3)->activeInHierarchy());
    s->ReSetPlayerItem();
    EXPECT_FALSE(worn(s->_preview.get(), 0, 3)->activeInHierarchy());
}

TEST_F(MenuShopTest, AStoredIndexThatNamesNoItemIsWornAsNone) {
    // With six items the last valid index is 5, so kButtons itself is the first one past the end.
    // The larger numbers and the negative one must all end as -1, without reaching into the item
    // list.
    struct Case {
        int stored;
        int selected;
    } cases[] = {{5, 5}, {9, -1}, {10, -1}, {12, -1}, {999, -1}, {-4, -1}, {kButtons, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TestWorld fresh;
        PrefsStore::instance().setInt("Item00", c.stored);
        // Item 5 has to be owned for the one valid row, where it is expected to be selected and
        // worn.
        PrefsStore::instance().setInt("Item0isUnlocked5", 1);
        fresh.build(shop());
        fresh.frames(1);
        auto* s = fresh.get<ShopManager>("Shop");
        EXPECT_EQ(s->CurrentItemIndex, c.selected);
        EXPECT_EQ(fresh.active("Shop/UnEquipBtn"), c.selected != -1);
        const ItemIntililizer::itemType& caps = s->My_ItemsInitilizer->ItemTypes[0];
        EXPECT_EQ(caps.CurrentNum, c.selected);
        // Exactly the selected item may be active. With -1 no i matches, so the loop then demands
        // that every cap is hidden.
        for (int i = 0; i < kButtons; ++i)
            EXPECT_EQ(caps.Item[i].Template->activeInHierarchy(), i == c.selected) << i;
        EXPECT_EQ(PrefsStore::instance().getInt("Item00", 0), c.stored) << "reading it changes nothing";
    }
}

} // namespace
