#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/GameSCripts/Shop/ShopManager.h"

#include <string>
#include <vector>

/// Shows the items a character wears on its model: the shop's preview, the character-selection stage
/// and the playable character alike. The items can be authored on the model, or built from the
/// wearables catalogue onto the parts its fit names (the cap on the head, gloves on both hands), so
/// they move with the animation.
class ItemIntililizer : public engine::Behaviour {
  public:
    /// One item on the model.
    struct item {
        engine::Handle<engine::GameObject> Template; ///< the item's object on the model
        int Price = 0;                               ///< coins
        std::string _name;                           ///< shown in the shop
        /// The same item on the fit's further mounts (the second glove); shown and hidden with it.
        std::vector<engine::Handle<engine::GameObject>> _copies;

        void visitFields(engine::FieldVisitor& v);
        void Show(bool shown) const;
    };

    /// The items of one type on the model.
    struct itemType {
        ShopManager::itemType ItemType = ShopManager::itemType::Caps; ///< informational
        /// Worn when nothing of this type is (may be absent).
        engine::Handle<engine::GameObject> DefaultObj;
        std::vector<item> Item;
        int CurrentNum = -1; ///< the item shown; -1 none

        void visitFields(engine::FieldVisitor& v);
        /// Shows item `itemNum` (or, for -1, the default) in place of the one shown.
        void ActivateIt(int itemNum);
    };

    /// The appearance component started last.
    static inline engine::Handle<ItemIntililizer> instance;
    /// Raised when what a character wears changes; the argument is a model that already shows it.
    static inline engine::Event<const ItemIntililizer*> wornItemsChanged;

    std::vector<itemType> ItemTypes; ///< index = item type
    /// The wearables catalogue that fills every type left without items ("shop/Wearables.json").
    std::string _catalogue;
    /// The catalogue's fit for this body ("Baby", "Goat", "Human").
    std::string _fit;
    /// The model whose parts the fit names; empty: this object.
    engine::Handle<engine::GameObject> _look;

    /// Shows, for each type, what the selected character wears (and nothing else).
    void UpdateApperance();

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void visitFields(engine::FieldVisitor& v) override;

    /// "Item" + t + "isUnlocked" + i: 1 once item i of type t is bought.
    static std::string UnlockedKey(int type, int index);
    /// "Item" + p + t: the item of type t character p wears, -1 for none.
    static std::string WornKey(int player, int type);
    /// The item of type `type` character `player` wears, as an index below `count`; -1 for none,
    /// and for a stored value that names no item (logged once).
    static int WornItem(int player, int type, int count);

  private:
    void FillFromCatalogue();
};
