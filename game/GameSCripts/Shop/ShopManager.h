#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "game/GameSCripts/Loading.h"

#include <string>
#include <vector>

class ButtonClickWear;
class ItemIntililizer;

/// The item shop: one tab per item type, one button per item; buy items with coins (once, for every
/// character) and wear one of each type on the selected character, seen on a turning preview. Bought
/// items live in the store under "Item" + t + "isUnlocked" + i, worn ones under "Item" + p + t.
class ShopManager : public engine::Behaviour {
  public:
    enum class itemType { Caps = 0, Glasses = 1, Gloves = 2 };

    /// One tab: its content, its marker and its item buttons (index = item index).
    struct panel {
        engine::Handle<engine::GameObject> Root;
        engine::Handle<engine::GameObject> Arrow;
        std::vector<engine::Handle<ButtonClickWear>> Child;
        void visitFields(engine::FieldVisitor& v);
    };

    static inline engine::Handle<ShopManager> instance;

    engine::Handle<Loading> _loadingScreen;
    std::vector<panel> Panels; ///< one per item type, index = type
    engine::Handle<engine::GameObject> ScrollView; ///< not used by the shop
    engine::Handle<engine::GameObject> BuyBtn, EquipBtn, UnEquipBtn;
    engine::Handle<engine::GameObject> BuyWarning;
    engine::Handle<engine::Text> PriceTxt;
    engine::Handle<ItemIntililizer> My_ItemsInitilizer; ///< the preview model's appearance
    itemType CurrentItemType = itemType::Caps;
    int CurrentItemIndex = -1;

    /// The warning's message: how many coins are missing.
    engine::Handle<engine::Text> _buyWarningText;
    /// The selected item's name (or what to do when nothing is selected).
    engine::Handle<engine::Text> _itemNameTxt;
    /// The coin and the price, shown with the buy button only.
    engine::Handle<engine::GameObject> _priceRow;
    /// The preview: the stage (with its camera) shown while the shop is open, and the spot the
    /// selected character's model stands on.
    engine::Handle<engine::GameObject> _previewStage, _previewSpot;
    /// Models of each side's characters (index = character index), each carrying an ItemIntililizer.
    std::vector<std::string> _goatLooks, _humanLooks;
    /// How big each side's models stand on the preview (goat side, human side), so a tall human fits
    /// the frame as a baby does; a side not listed stands at its own size.
    std::vector<float> _previewScales;
    /// The model on the preview spot while the shop is open.
    engine::Handle<engine::GameObject> _preview;

    void ItemType(int x);
    void SelectItem(int itemIndex);
    void UpdateUI(int itemIndex);
    /// Buys the selected item; short of coins, the warning shows and nothing changes.
    void TryUnlockItem();
    void Equip();
    void UnEquip();
    /// Selects what the character actually wears in the open tab, so the preview shows it again.
    void ReSetPlayerItem();
    void NextBtn();

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    int OpenType() const { return static_cast<int>(CurrentItemType); }
    int ItemCount(int type) const;
    ButtonClickWear* Button(int type, int index) const;
    bool IsBought(int index) const;
    void OpenTab(int x);
    void ShowTab(int type, bool shown);
    void BuildPreview();
    void ClearPreview();
    engine::Routine BuyWarningRoutine();

    engine::RoutineHandle warning_;
    // The button that carries the selection outline, so it comes off whichever tab it is in.
    int outlinedType_ = -1, outlinedIndex_ = -1;
};

template <> struct engine::EnumNames<ShopManager::itemType> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Caps", "Glasses", "Gloves"};
};
