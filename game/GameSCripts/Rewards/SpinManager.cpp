/*
 * Offers either a free or a paid spin of the wheel and counts down to the next free one. A free
 * spin is due when the saved flag is set or when TimeToOpen has passed since lastFreeSpinUsed.
 * UseFreeSpin moves the stamp in memory at once, but the store changes only when the wheel reports
 * the prize as granted; a dropped spin puts the old stamp back. fixedUpdate keeps the countdown
 * and the buttons in step with this, and update handles the ad button and the space key.
 */
#include "game/GameSCripts/Rewards/SpinManager.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/LocalDateTime.h"
#include "engine/platform/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"
#include "game/GameSCripts/Rewards/SpinWheel.h"

#include <charconv>
#include <cmath>
#include <cstdio>

using engine::Log;
using engine::PrefsStore;

uint64_t SpinManager::NowTicks() {
    return static_cast<uint64_t>(engine::LocalDateTime::now().ticks());
}

void SpinManager::start() {
    PrefsStore& store = PrefsStore::instance();
    const std::string now = std::to_string(NowTicks());
    // On a first run the wait starts now, but the flag set below makes the first spin free without
    // waiting.
    if (!store.hasKey("lastFreeSpinUsed")) store.setString("lastFreeSpinUsed", now);
    if (!store.hasKey("hasFreeSpin")) store.setInt("hasFreeSpin", 1);
    const std::string saved = store.getString("lastFreeSpinUsed", now);
    uint64_t ticks = 0;
    const auto [end, error] = std::from_chars(saved.data(), saved.data() + saved.size(), ticks);
    // The whole text must be a number that fits: "123abc" stops early at the "a" and is refused,
    // as is an empty text.
    if (error != std::errc() || end != saved.data() + saved.size()) {
        Log::warningOnce("SpinManager.lastFreeSpinUsed",
                         "SpinManager: \"lastFreeSpinUsed\" holds \"" + saved + "\", not a tick count; counting from now");
        ticks = NowTicks();
    }
    lastFreeSpinUsed = ticks;
    ShowFreeButton(HasFreeSpin());
}

// Goes below zero once the wait is over. Ticks are 100 nanoseconds, so 10000 make a millisecond,
// the unit of TimeToOpen. With TimeToOpen at 3600000 and a stamp 600 seconds old, 3000 seconds
// remain.
double SpinManager::RemainingSeconds() const {
    const uint64_t now = NowTicks();
    // A clock set back before the stamp counts as no time gone by, not as a huge unsigned span.
    const uint64_t elapsedMs = now > lastFreeSpinUsed ? (now - lastFreeSpinUsed) / 10000 : 0;
    return (static_cast<double>(TimeToOpen) - static_cast<double>(elapsedMs)) / 1000.0;
}

bool SpinManager::HasFreeSpin() {
    // This must come first: the saved flag is cleared only when the prize is granted, so during a
    // free spin it could still read as available.
    if (_freeSpinTaken) return false;
    if (PrefsStore::instance().getInt("hasFreeSpin", 0) > 0) return true;
    if (RemainingSeconds() < 0.0) {
        if (engine::Text* t = timeText.get()) t->setText("00:00:00");
        return true;
    }
    return false;
}

void SpinManager::UpdateText() {
    const double remaining = std::max(0.0, RemainingSeconds());
    const long long s = static_cast<long long>(remaining);
    char text[64];
    // Hours are not padded and may pass 24: 3725 seconds reads "1h 02m 05s".
    std::snprintf(text, sizeof text, "%lldh %02lldm %02llds", s / 3600, s % 3600 / 60, s % 60);
    if (engine::Text* t = timeText.get()) t->setText(text);
}

void SpinManager::fixedUpdate() {
    const engine::GameObject* free = FreeSpinBtn.get();
    // While the free button is up there is no wait to show.
    if (free && free->activeSelf()) return;
    UpdateText();
    // Runs after UpdateText because, when the wait has run out, HasFreeSpin replaces the countdown
    // with "00:00:00".
    if (HasFreeSpin()) ShowFreeButton(true);
}

void SpinManager::ShowFreeButton(bool show) {
    menu::SetActive(FreeSpinBtn, show);
    menu::SetActive(SpinBtn, !show);
    // Keys and pads start on (and come back to) the spin button that is on show.
    engine::GameObject* panel = _spinPanel.get();
    engine::GameObject* button = (show ? FreeSpinBtn : SpinBtn).get();
    if (!panel || !button) return;
    if (auto* scope = panel->getComponent<engine::FocusScope>())
        if (auto* selectable = button->getComponent<engine::Button>()) scope->firstSelected = selectable;
}

void SpinManager::UseFreeSpin() {
    SpinWheel* wheel = _spinWheel.get();
    if (!wheel) {
        Log::errorOnce("SpinManager._spinWheel", "SpinManager: _spinWheel is not set");
        return;
    }
    if (wheel->spinning || !HasFreeSpin()) return;
    menu::PlaySound("Btn2Sound");
    // Taken at the press, so the next wait counts from the start of the spin and not from its
    // prize.
    const uint64_t now = NowTicks();
    const uint64_t before = lastFreeSpinUsed;
    // The callback holds a handle and not `this`, since the manager may be gone when the spin
    // ends; the saved values are written even then.
    engine::Handle<SpinManager> self(this);
    const bool started = wheel->TrySpin(0, [self, now, before](bool granted) {
        SpinManager* m = self.get();
        if (m) m->_freeSpinTaken = false;
        if (!granted) {
            // Dropped unpaid: the free spin is still there, and the next step shows its button again.
            if (m) m->lastFreeSpinUsed = before;
            return;
        }
        // Written with the prize, which the wheel flushes.
        PrefsStore& store = PrefsStore::instance();
        store.setString("lastFreeSpinUsed", std::to_string(now));
        store.setInt("hasFreeSpin", 0);
    });
    // A refused spin leaves the stamp, the flag and the buttons untouched.
    if (!started) return;
    // Moving the stamp now makes the countdown show the new wait while the wheel is still turning.
    lastFreeSpinUsed = now;
    _freeSpinTaken = true;
    ShowFreeButton(false);
}

void SpinManager::UsePaidSpin() {
    SpinWheel* wheel = _spinWheel.get();
    if (!wheel) {
        Log::errorOnce("SpinManager._spinWheel", "SpinManager: _spinWheel is not set");
        return;
    }
    // Only the sound depends on the wheel being idle; the press is passed on either way.
    if (!wheel->spinning) menu::PlaySound("Btn2Sound");
    wheel->Spin(1);
}

void SpinManager::OpenSpinPanel() {
    menu::PlaySound("Btn3Sound");
    isSpinPanelOpened = true;
    menu::SetActive(_spinPanel, true);
}

void SpinManager::CloseSpinPanel() {
    menu::PlaySound("Back");
    // The wheel is told to finish before its panel is hidden.
    if (SpinWheel* wheel = _spinWheel.get()) wheel->FinishNow();
    isSpinPanelOpened = false;
    menu::SetActive(_spinPanel, false);
}

void SpinManager::update() {
    if (engine::Button* ad = _adSpinButton.get()) {
        const SpinWheel* wheel = _spinWheel.get();
        // A missing wheel counts as not spinning, so the ad button stays usable.
        ad->setInteractable(!(wheel && wheel->spinning));
    }
    // Space presses the spin button on show, only while the panel is open. The focus navigator
    // usually has it first (the panel's focus starts on that button) and claims the key; this
    // covers a frame where it did not.
    if (!isSpinPanelOpened || !engine::Input::getKeyDown("space")) return;
    auto* ui = gameObject().world().findSystem<engine::UiSystem>();
    // The key is claimed before any click; if the claim fails, the press is left alone so that it
    // does not act twice.
    if (!ui || !ui->claimShortcut("key:space")) return;
    for (const auto& object : {FreeSpinBtn, SpinBtn}) {
        engine::GameObject* o = object.get();
        // activeInHierarchy also rules out a button whose parent is hidden. The first visible one
        // ends the search, so one press clicks at most one button.
        if (!o || !o->activeInHierarchy()) continue;
        if (auto* button = o->getComponent<engine::Button>()) button->click();
        return;
    }
}

void SpinManager::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("FreeSpinBtn", FreeSpinBtn);
    v("SpinBtn", SpinBtn);
    v("timeText", timeText);
    // The stamp is listed here but _freeSpinTaken is not, as that one only describes a spin in
    // progress.
    v("lastFreeSpinUsed", lastFreeSpinUsed);
    v("TimeToOpen", TimeToOpen);
    v("_spinPanel", _spinPanel);
    v("_spinWheel", _spinWheel);
    v("isSpinPanelOpened", isSpinPanelOpened);
    v("_adSpinButton", _adSpinButton);
}
