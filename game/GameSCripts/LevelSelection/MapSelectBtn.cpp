/*
 * Shows one map's lock, progress and selection outline from the preference store. On start it
 * first stores the unlock flag if the previous map has earned it, then Refresh reads that flag
 * back; RefreshOutline can also be called alone when the selection changes.
 */
#include "game/GameSCripts/LevelSelection/MapSelectBtn.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"

using engine::PrefsStore;

void MapSelectBtn::start() {
    auto& store = PrefsStore::instance();
    // A map opens once two levels of the previous map are completed.
    if (store.getInt("uLevels" + std::to_string(id - 1), 0) >= 2)
        store.setInt("Mode" + std::to_string(id), 1);
    Refresh();
}

void MapSelectBtn::Refresh() {
    auto& store = PrefsStore::instance();
    if (id == 0) store.setInt("Mode0", 1); // map 0 is always open
    _mode = store.getInt("Mode" + std::to_string(id), 0);
    engine::Log::info(std::to_string(_mode) + std::to_string(id));
    // Only the open state is applied here. A locked map keeps whatever lock, text and button state
    // the scene gave it.
    if (_mode == 1) {
        locked = false;
        menu::SetActive(_text, false);
        menu::SetActive(_lockObj, false);
        if (_btn) _btn->interactable = true;
    }
    // 20 completed levels give a fill of 0.4 and a percentage of about 40. The cast keeps the
    // division from being done in integers.
    const float progress = static_cast<float>(store.getInt("uLevels" + std::to_string(id), 0)) / 50.0f;
    if (_percentageFillImage) _percentageFillImage->setFillAmount(progress);
    if (_percentageText) _percentageText->text = menu::FloatText(progress * 100.0f);
    RefreshOutline();
}

void MapSelectBtn::RefreshOutline() {
    if (_outline) _outline->setEnabled(id == AppController::SelectedEnvironment);
}

void MapSelectBtn::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("id", id);
    v("levelsToShow", levelsToShow);
    v("_lockObj", _lockObj);
    v("_percentageObj", _percentageObj);
    v("_percentageFillImage", _percentageFillImage);
    v("_percentageText", _percentageText);
    v("_outline", _outline);
    v("_btn", _btn);
    v("_text", _text);
    v("locked", locked);
    v("_mode", _mode);
}
