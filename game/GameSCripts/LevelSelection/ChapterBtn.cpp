/*
 * Turns the selected map's completed-level count into a stored "Chapter" flag, then derives the
 * lock image, the button's state and the outline from that flag alone.
 */
#include "game/GameSCripts/LevelSelection/ChapterBtn.h"

#include "engine/core/Fields.h"
#include "engine/platform/PrefsStore.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"

using engine::PrefsStore;

void ChapterBtn::start() {
    auto& store = PrefsStore::instance();
    const int u = store.getInt("uLevels" + std::to_string(AppController::SelectedEnvironment), 0);
    // With u = 19, buttons 1 and 2 pass and button 3 does not. The flag must be stored before
    // Refresh, which reads it back to decide the lock.
    if ((u >= 9 && id == 1) || (u >= 19 && id == 2) || (u >= 29 && id == 3)) {
        store.setInt("Chapter" + std::to_string(id), 1);
        menu::SetActive(_outline, true);
    }
    Refresh();
}

void ChapterBtn::Refresh() {
    auto& store = PrefsStore::instance();
    if (id == 0) store.setInt("Chapter0", 1);
    _mode = store.getInt("Chapter" + std::to_string(id), 0);
    locked = _mode != 1;
    menu::SetActive(LockImage, locked);
    if (_btn) _btn->interactable = !locked;
    if (!locked) menu::SetActive(_outline, true);
}

void ChapterBtn::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("_btn", _btn);
    v("_outline", _outline);
    v("_mode", _mode);
    v("locked", locked);
    v("LockImage", LockImage);
    v("id", id);
}
