#include "game/GameSCripts/LevelSelection/LockedCue.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"
#include "game/Shared/AccessibilityOptions.h"

#include <cmath>
#include <numbers>

void LockedCue::Play() {
    menu::PlaySound("Buywarning");
    if (MenuNotice* note = _note.get())
        note->Show("LOCKED", unlockHint);
    else
        engine::Log::errorOnce("LockedCue._note", "LockedCue: no note to say what opens a locked card");
    engine::RectTransform* card = _card.get();
    // With reduced motion the sound and the note say it alone.
    if (!card || shakeSeconds <= 0.0f || AccessibilityOptions::reducedMotion()) return;
    // A click during a shake starts it again from where the card belongs.
    if (!IsShaking()) home_ = card->anchoredPosition;
    shakeLeft_ = shakeSeconds;
}

void LockedCue::update() {
    if (!IsShaking()) return;
    engine::RectTransform* card = _card.get();
    shakeLeft_ -= engine::Time::unscaledDeltaTime();
    if (!card || shakeLeft_ <= 0.0f) return StopShaking();
    // Three swings that die away.
    const float done = 1.0f - shakeLeft_ / shakeSeconds;
    const float swing = std::sin(done * 6.0f * std::numbers::pi_v<float>);
    card->anchoredPosition = home_ + glm::vec2(shakeDistance * (1.0f - done) * swing, 0.0f);
}

void LockedCue::onDisable() {
    // Hidden mid-shake (the card opened, the panel closed): the card goes back to its place.
    if (IsShaking()) StopShaking();
}

void LockedCue::StopShaking() {
    shakeLeft_ = 0.0f;
    if (engine::RectTransform* card = _card.get()) card->anchoredPosition = home_;
}

void LockedCue::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("_card", _card);
    v("_note", _note);
    v("unlockHint", unlockHint);
    v("shakeSeconds", shakeSeconds);
    v("shakeDistance", shakeDistance);
}
