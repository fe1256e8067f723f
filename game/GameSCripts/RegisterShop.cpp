/*
 * Gives the shop, wearable and settings components their string names, passes the same registry on
 * to registerControls, and finally adds a shop check to the asset validator. A single guard at the
 * top covers all three steps.
 */
#include "game/GameSCripts/RegisterShop.h"

#include "engine/scene/AssetValidator.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameSCripts/Settings/RegisterControls.h"
#include "game/GameSCripts/Settings/SettingsBtn.h"
#include "game/GameSCripts/Settings/SettingsManager.h"
#include "game/GameSCripts/Settings/SettingsMenu.h"
#include "game/GameSCripts/Shop/ButtonClickWear.h"
#include "game/GameSCripts/Shop/ItemIntililizer.h"
#include "game/GameSCripts/Shop/ShopManager.h"
#include "game/GameSCripts/Shop/WearableCatalogue.h"

void registerShop(engine::ComponentRegistry& r) {
    // ShopManager is the first name added below, so finding it means an earlier call has already
    // been through here.
    if (r.find("ShopManager")) return; // once per process

    using SM = ShopManager;
    r.add<ShopManager>("ShopManager")
        .method("ItemType", &SM::ItemType)
        .method("SelectItem", &SM::SelectItem)
        .method("UpdateUI", &SM::UpdateUI)
        .method("TryUnlockItem", &SM::TryUnlockItem)
        .method("Equip", &SM::Equip)
        .method("UnEquip", &SM::UnEquip)
        .method("ReSetPlayerItem", &SM::ReSetPlayerItem)
        .method("NextBtn", &SM::NextBtn)
        .staticField("instance", &SM::instance);
    r.add<ButtonClickWear>("ButtonClickWear")
        .method("Unlock", &ButtonClickWear::Unlock)
        .method("Select", &ButtonClickWear::Select);
    r.add<ItemIntililizer>("ItemIntililizer")
        .method("UpdateApperance", &ItemIntililizer::UpdateApperance)
        .staticField("instance", &ItemIntililizer::instance);

    using SG = SettingsManager;
    r.add<SettingsManager>("SettingsManager")
        .method("SetQuality", &SG::SetQuality)
        .method("SetSFX", &SG::SetSFX)
        .method("SetMusic", &SG::SetMusic)
        .method("SwithcSFX", &SG::SwithcSFX)
        .method("SwithcMusic", &SG::SwithcMusic);
    r.add<SettingsMenu>("SettingsMenu")
        .method("Sfx", &SettingsMenu::Sfx)
        .method("Music", &SettingsMenu::Music)
        .method("Set_Graphics", &SettingsMenu::Set_Graphics)
        .method("default1", &SettingsMenu::default1);
    r.add<SettingsBtn>("SettingsBtn").method("OnSettingsBtn", &SettingsBtn::OnSettingsBtn);
    // Kept behind the guard, so a repeated registerShop call does not reach it.
    registerControls(r);

    // The check goes to AssetValidator through a static call and not into the registry, so looking
    // up component names would not reveal it. The early return above is what stops a second call
    // from adding it again.
    engine::AssetValidator::addChecker("shop", &WearableCatalogue::check);
}
