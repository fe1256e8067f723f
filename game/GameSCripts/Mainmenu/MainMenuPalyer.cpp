/*
 * Switches one particle object on or off through two calls without arguments; both do nothing when
 * no particle is set.
 */
#include "game/GameSCripts/Mainmenu/MainMenuPalyer.h"

#include "engine/core/Fields.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"

void MainMenuPalyer::ActiveBullets() {
    menu::SetActive(_particle, true);
}
void MainMenuPalyer::DeActiveBullets() {
    menu::SetActive(_particle, false);
}

void MainMenuPalyer::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("_particle", _particle);
}
