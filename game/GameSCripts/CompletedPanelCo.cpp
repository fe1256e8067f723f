/*
 * Starts the result panel: it stores the tutorial flag, launches the star sequence as a routine
 * and then adjusts the panel for the last level. The routine paces itself with waits, so start
 * does not hold up the game while the stars appear.
 */
#include "game/GameSCripts/CompletedPanelCo.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/AudioManager.h"

using namespace engine;

void CompletedPanelCo::start() {
    PrefsStore::instance().setInt("TutorialDone", 1);
    startRoutine(StarSequence());
    // On other levels neither object is touched, so both keep the state the scene gave them.
    if (AppController::SelectedLevelId == kLastLevelIndex) {
        if (NextBtn)
            NextBtn->setActive(false);
        else
            Log::errorOnce("CompletedPanelCo.NextBtn", "CompletedPanelCo: NextBtn is not set");
        if (WinText)
            WinText->setActive(true);
        else
            Log::errorOnce("CompletedPanelCo.WinText", "CompletedPanelCo: WinText is not set");
    }
}

Routine CompletedPanelCo::StarSequence() {
    // Stars at 0.5, 1.1, 1.7 and 2.3 s; the voice follows each of the first three by 0.1 s.
    for (int i = 0; i < kStarCount; ++i) {
        co_await WaitSeconds(0.5);
        ShowStar(i);
        // Leaves before the voice cue, so the fourth star appears silently.
        if (i == kStarCount - 1) break;
        co_await WaitSeconds(0.1);
        if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySound("StarVoice");
    }
}

void CompletedPanelCo::ShowStar(int index) {
    const auto i = static_cast<size_t>(index);
    // The list is filled from outside and may be shorter than kStarCount or hold empty handles.
    // Such a star is logged and the sequence goes on with its timing unchanged.
    if (i < _stars.size() && _stars[i]) {
        _stars[i]->setActive(true);
        return;
    }
    Log::errorOnce("CompletedPanelCo._stars" + std::to_string(index),
                   "CompletedPanelCo: star " + std::to_string(index) + " is not set");
}

void CompletedPanelCo::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("_stars", _stars);
    v("NextBtn", NextBtn);
    v("WinText", WinText);
}
