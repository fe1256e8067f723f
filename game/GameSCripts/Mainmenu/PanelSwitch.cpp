/*
 * Hides one list of objects and then shows another, so an object in both lists ends up shown;
 * missing entries are skipped.
 */
#include "game/GameSCripts/Mainmenu/PanelSwitch.h"

#include "engine/core/Fields.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"

void PanelSwitch::Switch() {
    for (const auto& o : hide)
        menu::SetActive(o, false);
    for (const auto& o : show)
        menu::SetActive(o, true);
}

void PanelSwitch::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("show", show);
    v("hide", hide);
}
