/*
 * Turns the completed-level count stored for the selected map into the look of one level button.
 * UpdateUI has to run first: it supplies the id and the screen, then lets ChangeUI pick the
 * outline that the later outline calls switch. A click travels to the screen, which calls
 * UpdateOutline back on its buttons.
 */
#include "game/GameSCripts/LevelSelection/LevelSelectBtn.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/LevelSelection/LevelSelectionManager.h"
#include "game/GameSCripts/LevelSelection/LockedCue.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"

namespace {
// A map with no stored count reads as 0, which leaves just its first level open.
int completedLevels() {
    return engine::PrefsStore::instance().getInt(
        "uLevels" + std::to_string(AppController::SelectedEnvironment), 0);
}
} // namespace

void LevelSelectBtn::UpdateUI(int ID, LevelSelectionManager& LSM) {
    _LSM = &LSM;
    id = ID;
    Level = completedLevels();
    // Ids count from 0, so with 4 levels completed ids 0 to 4 are open, and id 4 reads "LEVEL 5".
    menu::SetActive(_lockObj, id > Level);
    if (_btn) _btn->interactable = id <= Level;
    if (_LevelText) _LevelText->text = "LEVEL " + std::to_string(id + 1);
    // Level id opens when the one before it (number id on screen) is won.
    if (engine::GameObject* lock = _lockObj.get())
        if (auto* cue = lock->getComponent<LockedCue>())
            cue->unlockHint = "Win level " + std::to_string(id) + " to open";
    ChangeUI();
}

void LevelSelectBtn::ChangeUI() {
    const bool oneVsOne = AppController::SelectedEnvironment == 3 && id < 10;
    if (_LevelText) _LevelText->gameObject().setActive(!oneVsOne);
    // The old outline is hidden before the handle moves to another object; otherwise it would stay
    // lit with nothing left to switch it off.
    menu::SetActive(Default_Outline, false);
    Default_Outline = oneVsOne ? OutlineImg_1v1 : OutlineImg_Common;
}

void LevelSelectBtn::UpdateOutline(int CheckId) {
    menu::SetActive(Default_Outline, CheckId == id);
}

void LevelSelectBtn::UpdateOutlineCrntLevel() {
    UpdateOutline(completedLevels());
}

void LevelSelectBtn::SelectLevel() {
    if (LevelSelectionManager* lsm = _LSM.get())
        lsm->SelectLevel(id);
    else
        engine::Log::errorOnce("LevelSelectBtn._LSM", "LevelSelectBtn: clicked before its screen set it up");
}

void LevelSelectBtn::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("id", id);
    v("_obj", _obj);
    v("_gunshipLevelObjective", _gunshipLevelObjective);
    v("_lockObj", _lockObj);
    v("_stars", _stars);
    v("_star", _star);
    v("_LevelText", _LevelText);
    v("_btn", _btn);
    v("OutlineImg_Common", OutlineImg_Common);
    v("OutlineImg_1v1", OutlineImg_1v1);
    v("Default_Outline", Default_Outline);
    v("_LSM", _LSM);
    v("Level", Level);
}
