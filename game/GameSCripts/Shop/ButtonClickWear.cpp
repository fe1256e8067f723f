/*
 * Switches one shop button's lock mark and selection outline; it keeps no record of either, so
 * ShopManager decides when to call it.
 */
#include "game/GameSCripts/Shop/ButtonClickWear.h"

#include "engine/core/Fields.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"

void ButtonClickWear::Unlock() {
    menu::SetActive(lockImg, false);
}

void ButtonClickWear::Select(bool DoSelect) {
    menu::SetActive(OutlineImg, DoSelect);
}

void ButtonClickWear::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("Image", Image);
    v("OutlineImg", OutlineImg);
    v("lockImg", lockImg);
}
