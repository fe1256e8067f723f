/*
 * Runs the level clock: update moves the time while the game is running, and UpdateUI turns the
 * new value into the label, the time-up event and the low-time panel. start and setStartTime go
 * through UpdateUI too, so these effects can also occur outside a running game.
 */
#include "game/GameSCripts/B_Timer.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/UIManager.h"

using namespace engine;

void B_Timer::awake() {
    if (!instance) instance = this;
}

void B_Timer::start() {
    timeUp = false;
    UpdateUI();
}

void B_Timer::update() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->_isGameRunning) return;
    // Ends the countdown: a step from 0.01 s by 0.02 s gives −0.01 s and raises the event, and
    // from the next frame this test fails.
    if (_time > 0.0f) {
        _time += forward ? Time::deltaTime() : -Time::deltaTime();
        UpdateUI();
    }
}

void B_Timer::setStartTime(float seconds) {
    _time = seconds;
    timeUp = false;
    UpdateUI();
}

void B_Timer::UpdateUI() {
    const int s = static_cast<int>(_time); // toward zero: -0.4 s shows 00:00
    // lastTime begins at −1, so a first refresh at 0 s or more writes the label.
    if (s != lastTime) {
        lastTime = s;
        if (_timeText) _timeText->text = convertTime(s);
    }
    // Tests the value, not the crossing, so each call made at 0 or less raises the event again.
    if (_time <= 0.0f) {
        timeUp = true;
        OnTimeUp.raise();
    }
    // True for the whole span from 15.0 up to just under 16.0 s, so the panel is activated
    // repeatedly during that second.
    if (s == 15) {
        UIManager* hud = UIManager::Instance.get();
        if (GameObject* panel = hud ? hud->LessTimePanel.get() : nullptr)
            panel->setActive(true);
        else
            Log::errorOnce("B_Timer.LessTimePanel", "B_Timer: no HUD LessTimePanel for the low-time warning");
    }
}

std::string B_Timer::convertTime(int x) {
    // A negative count only comes from a start time below zero; the clock never shows a minus sign.
    if (x < 0) x = 0;
    // Pads minutes below ten: 65 gives "01:05", 600 gives "10:00".
    std::string out = x < 600 ? "0" : "";
    out += std::to_string(x / 60);
    out += ":";
    if (x % 60 < 10) out += "0";
    out += std::to_string(x % 60);
    return out;
}

void B_Timer::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("_timeText", _timeText);
    v("_time", _time);
    v("lastTime", lastTime);
    v("timeUp", timeUp);
    v("forward", forward);
}
