#include "game/GameSCripts/Modes.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/UIManager.h"

#include <algorithm>

using namespace engine;

void Modes::start() {
    if (Levels.empty()) {
        Log::error("Modes: " + gameObject().name() + " lists no levels; no level is set up");
        return;
    }
    int index = AppController::SelectedLevelId;
    const int last = static_cast<int>(Levels.size()) - 1;
    if (index < 0 || index > last) {
        // Finishing a map's last level leaves its progress past the list (level selection starts there).
        const int nearest = std::clamp(index, 0, last);
        Log::error("Modes: no level " + std::to_string(index) + " in " + gameObject().name() + " (" +
                   std::to_string(Levels.size()) + " levels); playing level " + std::to_string(nearest));
        index = nearest;
        AppController::SelectedLevelId = index; // the win, the unlocks and the HUD then agree on the level
        if (UIManager* ui = UIManager::Instance.get()) ui->ShowLevelNumber();
    }
    if (GameObject* level = Levels[static_cast<size_t>(index)].get())
        level->setActive(true);
    else
        Log::error("Modes: level " + std::to_string(index) + " of " + gameObject().name() + " is not set");
}

void Modes::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("Levels", Levels);
}
