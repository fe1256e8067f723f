/*
 * Runs the shop: it opens tabs, tries items on the preview model, and buys and equips them through
 * the preference store. Enabling builds the preview, and item names, prices and counts are read
 * from that model's ItemIntililizer, so the preview has to exist before a selection is made. Tab
 * changes and button clicks end in SelectItem, which moves the outline, refreshes the buttons and
 * dresses the preview. Selecting stores nothing; TryUnlockItem, Equip and UnEquip do, and the
 * latter two raise wornItemsChanged for the other models.
 */
#include "game/GameSCripts/Shop/ShopManager.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "game/GameSCripts/CurrencyManager.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"
#include "game/GameSCripts/Shop/ButtonClickWear.h"
#include "game/GameSCripts/Shop/ItemIntililizer.h"

#include <algorithm>

using engine::Log;
using engine::PrefsStore;

namespace {

void setText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->text = text;
}

} // namespace

void ShopManager::panel::visitFields(engine::FieldVisitor& v) {
    v("Root", Root);
    v("Arrow", Arrow);
    v("Child", Child);
}

void ShopManager::start() {
    instance = this;
    // Selecting the worn cap needs the preview's item list, which onEnable has set up by now.
    ItemType(0); // the caps tab, on the worn cap
    auto& store = PrefsStore::instance();
    for (size_t t = 0; t < Panels.size(); ++t)
        for (size_t i = 0; i < Panels[t].Child.size(); ++i)
            if (store.getInt(ItemIntililizer::UnlockedKey(static_cast<int>(t), static_cast<int>(i)), 0) == 1)
                if (ButtonClickWear* b = Panels[t].Child[i].get()) b->Unlock();
}

void ShopManager::onEnable() {
    menu::SetActive(_previewStage, true);
    // This has to come before the reset below, because the selection is checked against the new
    // model's items.
    BuildPreview();
    // Opened again: the character may be another one now, so the tab shows what it wears.
    if (hasStarted()) ReSetPlayerItem();
}

void ShopManager::onDisable() {
    // Resetting comes before the preview goes. When a model outside the shop stands in for the
    // preview, this takes off whatever was only being tried on.
    if (hasStarted()) ReSetPlayerItem();
    ClearPreview();
    menu::SetActive(_previewStage, false);
}

void ShopManager::BuildPreview() {
    ClearPreview();
    // A stored 1 picks the human models; other values, or none, pick the goat ones.
    const bool humans = PrefsStore::instance().getInt("_PlayerType", 0) == 1;
    const auto& looks = humans ? _humanLooks : _goatLooks;
    if (looks.empty() || !_previewSpot) {
        // No preview of its own: the appearance component started last stands in.
        My_ItemsInitilizer = ItemIntililizer::instance;
        return;
    }
    int n = PlayerSelManager::SelectedPlayerNum;
    // With three models, character 5 is previewed as character 0. SelectedPlayerNum itself does
    // not change.
    if (n < 0 || n >= static_cast<int>(looks.size())) {
        Log::warning("ShopManager: character " + std::to_string(n) + " has no preview model; showing character 0");
        n = 0;
    }
    engine::GameObject* model =
        engine::Instantiate::fromTemplate(looks[static_cast<size_t>(n)], &_previewSpot->transform());
    _preview = model;
    const size_t side = humans ? 1 : 0;
    // The scale list may be shorter than two: with a single entry, goats use it and humans keep
    // their own size.
    if (model && side < _previewScales.size()) model->transform().setLocalScale(glm::vec3(_previewScales[side]));
    My_ItemsInitilizer = model ? model->getComponentInChildren<ItemIntililizer>(true) : nullptr;
    if (!My_ItemsInitilizer)
        Log::errorOnce("ShopManager.preview", "ShopManager: the preview model has no ItemIntililizer");
}

void ShopManager::ClearPreview() {
    if (engine::GameObject* old = _preview.get())
        if (!old->isPendingDestroy()) old->world().destroy(old);
    _preview = nullptr;
}

// Gives 0 when there is no preview or no such type. Callers rely on this: once an index has passed
// a check against ItemCount, My_ItemsInitilizer and the item can be used without further tests.
int ShopManager::ItemCount(int type) const {
    const ItemIntililizer* look = My_ItemsInitilizer.get();
    if (!look || type < 0 || type >= static_cast<int>(look->ItemTypes.size())) return 0;
    return static_cast<int>(look->ItemTypes[static_cast<size_t>(type)].Item.size());
}

// Out-of-range input gives nullptr, so callers may pass -1 for "nothing selected" or "nothing
// outlined", and a tab may have fewer buttons than items.
ButtonClickWear* ShopManager::Button(int type, int index) const {
    if (type < 0 || type >= static_cast<int>(Panels.size())) return nullptr;
    const auto& child = Panels[static_cast<size_t>(type)].Child;
    if (index < 0 || index >= static_cast<int>(child.size())) return nullptr;
    return child[static_cast<size_t>(index)].get();
}

// The index counts within the open tab. The key names no character, so one purchase serves them
// all.
bool ShopManager::IsBought(int index) const {
    return PrefsStore::instance().getInt(ItemIntililizer::UnlockedKey(OpenType(), index), 0) != 0;
}

void ShopManager::ShowTab(int type, bool shown) {
    if (type < 0 || type >= static_cast<int>(Panels.size())) return;
    menu::SetActive(Panels[static_cast<size_t>(type)].Root, shown);
    menu::SetActive(Panels[static_cast<size_t>(type)].Arrow, shown);
}

void ShopManager::ItemType(int x) {
    // Both limits matter: there must be a panel to show, and the number must be a real itemType
    // because it also indexes the type names.
    if (x < 0 || x >= static_cast<int>(Panels.size()) || x > static_cast<int>(itemType::Gloves)) {
        Log::error("ShopManager: there is no item type " + std::to_string(x));
        return;
    }
    // This must run while CurrentItemType still names the old tab. After the change, the reset
    // would act on the new type, and a cap that was only tried on would stay on while glasses are
    // browsed.
    ReSetPlayerItem();
    ShowTab(OpenType(), false);
    CurrentItemType = static_cast<itemType>(x);
    ShowTab(x, true);
    menu::PlaySound("Btn2Sound");
    OpenTab(x);
}

void ShopManager::OpenTab(int x) {
    // Without a preview (gone with the scene) there is no item to select.
    const int count = ItemCount(x);
    // The zero case is handled first because WornItem with a count of 0 would report a valid
    // stored index as no item.
    SelectItem(count == 0 ? -1 : ItemIntililizer::WornItem(PlayerSelManager::SelectedPlayerNum, x, count));
}

// Tries an item of the open tab on; -1, or an index the tab does not have, selects nothing and
// puts the type's default back on the model.
void ShopManager::SelectItem(int itemIndex) {
    if (itemIndex < -1 || itemIndex >= ItemCount(OpenType())) {
        Log::warning("ShopManager: the " + std::string(engine::EnumNames<itemType>::names[OpenType()]) +
                     " tab has no item " + std::to_string(itemIndex));
        itemIndex = -1;
    }
    // The old outline is found through its own saved type and index, as the open tab may have
    // changed since it was drawn.
    if (ButtonClickWear* b = Button(outlinedType_, outlinedIndex_)) b->Select(false);
    outlinedType_ = outlinedIndex_ = -1;
    CurrentItemIndex = itemIndex;
    UpdateUI(itemIndex);
    if (ItemIntililizer* look = My_ItemsInitilizer.get(); look && OpenType() < static_cast<int>(look->ItemTypes.size()))
        look->ItemTypes[static_cast<size_t>(OpenType())].ActivateIt(itemIndex);
    // The outline is recorded only when a button exists, so the saved pair stays at -1 otherwise.
    if (ButtonClickWear* b = Button(OpenType(), itemIndex)) {
        b->Select(true);
        outlinedType_ = OpenType();
        outlinedIndex_ = itemIndex;
    }
}

void ShopManager::UpdateUI(int itemIndex) {
    // Everything is hidden first and one state is then shown: the buy button with the price for an
    // item not yet bought, equip for a bought one, unequip for the one being worn.
    menu::SetActive(BuyBtn, false);
    menu::SetActive(EquipBtn, false);
    menu::SetActive(UnEquipBtn, false);
    menu::SetActive(_priceRow, false);
    if (itemIndex < 0 || itemIndex >= ItemCount(OpenType())) {
        setText(_itemNameTxt, "Pick an item to try it on");
        return;
    }
    const int t = OpenType();
    const ItemIntililizer::item& item =
        My_ItemsInitilizer->ItemTypes[static_cast<size_t>(t)].Item[static_cast<size_t>(itemIndex)];
    setText(_itemNameTxt, item._name);
    if (IsBought(itemIndex)) {
        const bool worn = PrefsStore::instance().getInt(ItemIntililizer::WornKey(PlayerSelManager::SelectedPlayerNum, t),
                                                        -1) == itemIndex;
        menu::SetActive(worn ? UnEquipBtn : EquipBtn, true);
    } else {
        menu::SetActive(BuyBtn, true);
        menu::SetActive(_priceRow, true);
        setText(PriceTxt, std::to_string(item.Price));
    }
}

// The checks run before any coins move, so each early return leaves the balance and the stored
// items as they were. Buying does not put the item on; that takes Equip.
void ShopManager::TryUnlockItem() {
    const int t = OpenType();
    const int i = CurrentItemIndex;
    if (i < 0 || i >= ItemCount(t)) {
        Log::warning("ShopManager: no item is selected; nothing bought");
        return;
    }
    if (IsBought(i)) {
        Log::info("ShopManager: " + ItemIntililizer::UnlockedKey(t, i) + " is bought already; nothing charged");
        return;
    }
    CurrencyManager* coins = CurrencyManager::instance.get();
    if (!coins) {
        Log::errorOnce("ShopManager.coins", "ShopManager: no CurrencyManager; nothing bought");
        return;
    }
    const int price = My_ItemsInitilizer->ItemTypes[static_cast<size_t>(t)].Item[static_cast<size_t>(i)].Price;
    if (coins->GetCoins() < price) {
        // With 30 coins and a price of 50, the text reads "Need 20 more coins!". Having exactly
        // the price is enough to buy.
        Log::info("Not Enough Money");
        setText(_buyWarningText, "Need " + std::to_string(price - coins->GetCoins()) + " more coins!");
        // Each click shows the warning for its full second.
        if (isRoutineRunning(warning_)) stopRoutine(warning_);
        warning_ = startRoutine(BuyWarningRoutine());
        return;
    }
    menu::PlaySound("Purchased");
    coins->SubtractCoins(price);
    auto& store = PrefsStore::instance();
    const std::string key = ItemIntililizer::UnlockedKey(t, i);
    store.setInt(key, 1);
    // The payment and the item reach the disk together: a crash now loses neither.
    store.flush();
    Log::info(key);
    Log::info("Item Purchased");
    if (ButtonClickWear* b = Button(t, i)) b->Unlock();
    // The item now counts as bought, so this replaces the buy button and price with the equip
    // button.
    UpdateUI(i);
}

void ShopManager::Equip() {
    menu::PlaySound("Btn2Sound");
    const int t = OpenType();
    // The selection may be an item that is only being tried on, so ownership is tested here as
    // well as by which button is visible.
    if (CurrentItemIndex < 0 || CurrentItemIndex >= ItemCount(t) || !IsBought(CurrentItemIndex)) {
        Log::warning("ShopManager: item " + std::to_string(CurrentItemIndex) + " is not bought; nothing worn");
        return;
    }
    auto& store = PrefsStore::instance();
    store.setInt(ItemIntililizer::WornKey(PlayerSelManager::SelectedPlayerNum, t), CurrentItemIndex);
    store.flush();
    UpdateUI(CurrentItemIndex);
    // The preview already wears the item, so it is passed along as the model that need not update.
    ItemIntililizer::wornItemsChanged.raise(My_ItemsInitilizer.get());
}

void ShopManager::UnEquip() {
    menu::PlaySound("Btn2Sound");
    PrefsStore::instance().setInt(ItemIntililizer::WornKey(PlayerSelManager::SelectedPlayerNum, OpenType()), -1);
    // The item stays selected, so its button changes from unequip back to equip.
    UpdateUI(CurrentItemIndex);
    // The preview keeps the item on until the selection is reset; other models take it off now.
    ItemIntililizer::wornItemsChanged.raise(My_ItemsInitilizer.get());
}

void ShopManager::ReSetPlayerItem() {
    OpenTab(OpenType());
}

void ShopManager::NextBtn() {
    menu::PlaySound("Btn2Sound");
    if (Loading* loading = _loadingScreen.get()) {
        loading->LoadScene(3);
    } else {
        Log::errorOnce("ShopManager._loadingScreen", "ShopManager: _loadingScreen is not set; switching directly");
        engine::SceneManager::instance().loadScene(3);
    }
}

// Stopping this during the wait leaves the warning visible, and the run that replaces it starts a
// new second. A second click after 0.6 seconds therefore keeps it up until about 1.6 seconds.
engine::Routine ShopManager::BuyWarningRoutine() {
    menu::PlaySound("Buywarning");
    menu::SetActive(BuyWarning, true);
    co_await engine::WaitSeconds(1.0f);
    menu::SetActive(BuyWarning, false);
}

// The warning routine and the outlined button's position are not listed, as they only matter while
// the shop is running.
void ShopManager::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("_loadingScreen", _loadingScreen);
    v("Panels", Panels);
    v("ScrollView", ScrollView);
    v("BuyBtn", BuyBtn);
    v("EquipBtn", EquipBtn);
    v("UnEquipBtn", UnEquipBtn);
    v("BuyWarning", BuyWarning);
    v("PriceTxt", PriceTxt);
    v("My_ItemsInitilizer", My_ItemsInitilizer);
    v("CurrentItemType", CurrentItemType);
    v("CurrentItemIndex", CurrentItemIndex);
    v("_buyWarningText", _buyWarningText);
    v("_itemNameTxt", _itemNameTxt);
    v("_priceRow", _priceRow);
    v("_previewStage", _previewStage);
    v("_previewSpot", _previewSpot);
    v("_goatLooks", _goatLooks);
    v("_humanLooks", _humanLooks);
    v("_previewScales", _previewScales);
    v("_preview", _preview);
}
