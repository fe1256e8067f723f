/*
 * Turns interruption events into a pause of the HUD while a level is being played. The
 * subscription follows the component's live state; an event goes to Interrupt, which pauses
 * through Pausebtn and writes the reason, and update wipes that text once the HUD is no longer
 * paused.
 */
#include "game/GameSCripts/PauseOnInterruption.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/UIManager.h"

using namespace engine;

namespace {

// An unset panel counts as not showing.
bool Showing(const Handle<GameObject>& panel) {
    const GameObject* o = panel.get();
    return o && o->activeInHierarchy();
}

} // namespace

std::string PauseOnInterruption::ReasonText(Interruption why) {
    switch (why) {
    case Interruption::FocusLost:
        return "Paused while the game's window was in the background";
    case Interruption::Minimized:
        return "Paused while the game was minimised";
    case Interruption::PadDisconnected:
        return "Paused: the gamepad was disconnected";
    }
    return "Paused";
}

void PauseOnInterruption::Interrupt(Interruption why) {
    UIManager* hud = UIManager::Instance.get();
    const GameManager* gm = GameManager::Instance.get();
    // Only play is interrupted: an intro, a panel over the level or a pause already on hold by themselves.
    if (!hud || !gm || !gm->_isGameRunning || hud->_gamePaused || Time::timeScale() == 0.0f) return;
    if (Showing(hud->LevelCompletePanel) || Showing(hud->LevelFailedPanel)) return;
    Log::info("PauseOnInterruption: " + ReasonText(why));
    hud->Pausebtn();
    // The text lasts only while _gamePaused is set; update clears it otherwise.
    if (Text* t = _reason.get()) t->setText(ReasonText(why));
}

void PauseOnInterruption::onLiveChanged(bool live) {
    // Token 0 means not subscribed, so a repeated call cannot subscribe twice. The callback
    // captures this and must be removed before the component goes away.
    if (live && subscription_ == 0) {
        subscription_ = Interruptions::raised().subscribe([this](Interruption why) { Interrupt(why); }, this);
    } else if (!live && subscription_ != 0) {
        Interruptions::raised().unsubscribe(subscription_);
        subscription_ = 0;
    }
}

void PauseOnInterruption::update() {
    // Resumed, or a pause the player asked for: no reason to show.
    UIManager* hud = UIManager::Instance.get();
    Text* t = _reason.get();
    // The test for empty text avoids setting it again every frame.
    if (t && !t->text.empty() && (!hud || !hud->_gamePaused)) t->setText("");
}

void PauseOnInterruption::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("_reason", _reason);
}
