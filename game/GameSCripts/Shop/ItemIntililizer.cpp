/*
 * Builds and switches the wearable objects on a character model. On awake the type list is filled,
 * from the catalogue where nothing was authored, and padded so that the shop can index it; start
 * then shows what the preference store says the selected character wears. UpdateApperance returns
 * to that stored state, while ActivateIt swaps a single item without storing anything, which is
 * how the shop tries things on. Models listen to wornItemsChanged while enabled, so a change made
 * through one model reaches the others.
 */
#include "game/GameSCripts/Shop/ItemIntililizer.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/SceneFile.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"
#include "game/GameSCripts/Scriptables/CatalogueLoader.h"
#include "game/GameSCripts/Shop/WearableCatalogue.h"

#include <glm/gtc/quaternion.hpp>

using engine::Log;

namespace {

/// One copy of an item's template under a mount's part, posed there and hidden; nullptr when the part
/// or the template is missing (logged once).
engine::GameObject* PlaceCopy(engine::Transform& look, const WearableCatalogue::Item& item,
                              const WearableCatalogue::Mount& mount) {
    // A mount without a Parent hangs the item on the model's own transform.
    engine::Transform* part = mount.Parent.empty() ? &look : look.find(mount.Parent);
    if (!part) {
        Log::errorOnce("ItemIntililizer.part:" + look.gameObject().name() + ":" + mount.Parent,
                       "ItemIntililizer: " + look.gameObject().path() + " has no part \"" + mount.Parent +
                           "\" for " + item.Name);
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate::fromTemplate(item.Template, part);
    if (!copy) return nullptr;
    engine::Transform& t = copy->transform();
    t.setLocalPosition(mount.Position);
    // The mount's angles are in degrees, while the quaternion constructor takes Euler angles in
    // radians.
    t.setLocalRotation(glm::quat(glm::radians(mount.Rotation)));
    t.setLocalScale(glm::vec3(mount.Scale));
    // Copies start hidden because a model gets one for each catalogue item; UpdateApperance later
    // shows the worn ones.
    copy->setActive(false);
    return copy;
}

} // namespace

void ItemIntililizer::item::visitFields(engine::FieldVisitor& v) {
    v("Template", Template);
    v("Price", Price);
    v("_name", _name);
    v("_copies", _copies);
}

void ItemIntililizer::item::Show(bool shown) const {
    menu::SetActive(Template, shown);
    for (const auto& copy : _copies) menu::SetActive(copy, shown);
}

void ItemIntililizer::itemType::visitFields(engine::FieldVisitor& v) {
    v("ItemType", ItemType);
    v("DefaultObj", DefaultObj);
    v("Item", Item);
    v("CurrentNum", CurrentNum);
}

// Tries an item on without touching the store. With item 1 shown, ActivateIt(3) hides 1 and shows
// 3, and ActivateIt(-1) then hides 3 and brings back DefaultObj.
void ItemIntililizer::itemType::ActivateIt(int itemNum) {
    if (itemNum < -1 || itemNum >= static_cast<int>(Item.size())) {
        Log::warning("ItemIntililizer: no item " + std::to_string(itemNum) + " among " +
                     std::to_string(Item.size()) + "; showing none");
        itemNum = -1;
    }
    // This shortcut relies on CurrentNum matching what the model really shows, so code that
    // changes visibility directly has to update it too.
    if (itemNum == CurrentNum) return;
    // -1 means that the default object is on show. A number past the end of the list hides
    // nothing, as there is no such item to index.
    if (CurrentNum == -1)
        menu::SetActive(DefaultObj, false);
    else if (CurrentNum < static_cast<int>(Item.size()))
        Item[static_cast<size_t>(CurrentNum)].Show(false);
    CurrentNum = itemNum;
    if (itemNum == -1)
        menu::SetActive(DefaultObj, true);
    else
        Item[static_cast<size_t>(itemNum)].Show(true);
}

// Type 1, index 3 gives "Item1isUnlocked3". Changing the format would lose track of purchases
// already stored.
std::string ItemIntililizer::UnlockedKey(int type, int index) {
    return "Item" + std::to_string(type) + "isUnlocked" + std::to_string(index);
}

// Character 4 and type 2 give "Item42". There is no separator, but the types run from 0 to 2, so
// the last digit is the type and two pairs cannot share a key.
std::string ItemIntililizer::WornKey(int player, int type) {
    return "Item" + std::to_string(player) + std::to_string(type);
}

// With a count of 3, a stored 2 is returned as it is and a stored 5 gives -1. The stored value
// itself is left alone.
int ItemIntililizer::WornItem(int player, int type, int count) {
    const std::string key = WornKey(player, type);
    const int worn = engine::PrefsStore::instance().getInt(key, -1);
    if (worn == -1) return -1;
    // The keys hold indexes 0-9; anything else (or an item the list no longer has) is worn as nothing.
    if (worn < 0 || worn >= WearableCatalogue::kMaxItems || worn >= count) {
        Log::warningOnce("ItemIntililizer.worn:" + key, "ItemIntililizer: " + key + " holds " + std::to_string(worn) +
                                                             ", which is no item; wearing none");
        return -1;
    }
    return worn;
}

void ItemIntililizer::awake() {
    // Filling comes before the padding below, which also covers the cases where filling gives up
    // early.
    if (!_catalogue.empty()) FillFromCatalogue();
    // Every type has its record, so the shop may index any of them.
    while (ItemTypes.size() < static_cast<size_t>(WearableCatalogue::kTypeCount)) {
        itemType blank;
        blank.ItemType = static_cast<ShopManager::itemType>(ItemTypes.size());
        ItemTypes.push_back(std::move(blank));
    }
}

void ItemIntililizer::FillFromCatalogue() {
    engine::LoadReport report;
    // Logging by the loader is turned off because the first error goes into the single message
    // below.
    report.logErrors = false;
    auto catalogue = CatalogueLoader::load<WearableCatalogue>(_catalogue, report);
    if (!catalogue) {
        Log::errorOnce("ItemIntililizer.catalogue:" + _catalogue,
                       "ItemIntililizer: cannot read " + _catalogue + ": " +
                           (report.errors.empty() ? std::string("unknown error") : report.errors.front()));
        return;
    }
    const WearableCatalogue::Fit* fit = catalogue->fit(_fit);
    if (!fit) {
        Log::errorOnce("ItemIntililizer.fit:" + _fit,
                       "ItemIntililizer: " + _catalogue + " has no fit \"" + _fit + "\"; nothing is worn");
        return;
    }
    // Mount parents are looked up from this transform, so it has to be the root of the model that
    // the fit describes.
    engine::Transform& look = _look ? _look->transform() : transform();
    for (int t = 0; t < WearableCatalogue::kTypeCount; ++t) {
        if (ItemTypes.size() <= static_cast<size_t>(t)) {
            itemType blank;
            blank.ItemType = static_cast<ShopManager::itemType>(t);
            ItemTypes.push_back(std::move(blank));
        }
        itemType& type = ItemTypes[static_cast<size_t>(t)];
        if (!type.Item.empty()) continue; // authored on the model
        for (const WearableCatalogue::Item& source : catalogue->items(t)) {
            item made;
            made.Price = source.Price;
            made._name = source.Name;
            for (const WearableCatalogue::Mount& mount : fit->mounts(t)) {
                engine::GameObject* copy = PlaceCopy(look, source, mount);
                // The first copy that could be placed becomes Template and later ones go to
                // _copies. If the left glove's part is missing, for example, the right glove takes
                // the Template place.
                if (!made.Template)
                    made.Template = copy;
                else if (copy)
                    made._copies.emplace_back(copy);
            }
            // The item is added even when no copy could be placed. Leaving it out would shift the
            // indexes after it, and the stored worn and unlocked keys refer to items by index.
            type.Item.push_back(std::move(made));
        }
    }
}

void ItemIntililizer::start() {
    instance = this;
    UpdateApperance();
}

void ItemIntililizer::onEnable() {
    // The callback keeps a handle and tests it before use; passing `this` as the owner lets
    // onDisable remove the subscription.
    engine::Handle<ItemIntililizer> self(this);
    wornItemsChanged.subscribe(
        [self](const ItemIntililizer* shown) {
            ItemIntililizer* me = self.get();
            // The model that raised the change is skipped, since an update would take off an item
            // it is still trying on. One that has not started yet reads the store in its own
            // start.
            if (me && me != shown && me->hasStarted()) me->UpdateApperance();
        },
        this);
}

void ItemIntililizer::onDisable() {
    wornItemsChanged.unsubscribeAll(this);
}

void ItemIntililizer::UpdateApperance() {
    const int player = PlayerSelManager::SelectedPlayerNum;
    for (size_t t = 0; t < ItemTypes.size(); ++t) {
        itemType& type = ItemTypes[t];
        // Hiding the whole list, not just CurrentNum, also clears authored items that were left
        // visible on the model.
        for (const item& i : type.Item) i.Show(false);
        const int worn =
            type.Item.empty() ? -1 : WornItem(player, static_cast<int>(t), static_cast<int>(type.Item.size()));
        type.CurrentNum = worn; // what the model shows, so a later ActivateIt swaps the right item
        if (worn != -1) type.Item[static_cast<size_t>(worn)].Show(true);
        menu::SetActive(type.DefaultObj, worn == -1);
    }
}

void ItemIntililizer::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("ItemTypes", ItemTypes);
    v("_catalogue", _catalogue);
    v("_fit", _fit);
    v("_look", _look);
}
