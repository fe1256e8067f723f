/*
 * Resets the static selection state to the class's initial values; a new static field needs adding
 * here too.
 */
#include "game/GameSCripts/AppController.h"

void AppController::ResetStatics() {
    SelectedEnvironment = SelectedLevelId = SelectedChapter = 0;
    ischarunlock = false;
    selectedweapon = selectedcharacter = selectedchar = selectedMap = mode = selectedlevel = 0;
    _mainMenuScene = _characterSelectionScene = 0;
    isgamestarted = false;
}
