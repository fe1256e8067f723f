#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

class SpinWheel;

/// The spin screen: the free spin (waiting after a first run or a free-spin ad, or once the cooldown
/// since the last one has run out), the paid spin, the countdown to the next free spin, and the panel.
class SpinManager : public engine::Behaviour {
  public:
    engine::Handle<engine::GameObject> FreeSpinBtn;
    engine::Handle<engine::GameObject> SpinBtn;
    engine::Handle<engine::Text> timeText;
    /// Ticks (100 ns, local time) of the last free spin.
    uint64_t lastFreeSpinUsed = 0;
    /// The free-spin cooldown in milliseconds.
    float TimeToOpen = 3.0f;
    engine::Handle<engine::GameObject> _spinPanel;
    engine::Handle<SpinWheel> _spinWheel;
    bool isSpinPanelOpened = false;
    /// The panel's free-spin ad offer: off while the wheel turns, so the spin it grants is not cleared
    /// by the free spin being settled.
    engine::Handle<engine::Button> _adSpinButton;

    void UseFreeSpin();
    void UsePaidSpin();
    void OpenSpinPanel();
    /// Hides the panel; a spin still turning stops at its result and pays it.
    void CloseSpinPanel();
    /// A free spin is waiting (flag set, or the cooldown is over).
    bool HasFreeSpin();
    /// Writes the time left until the next free spin into timeText.
    void UpdateText();
    /// Seconds until the next free spin (below 0 once the cooldown is over).
    double RemainingSeconds() const;

    void start() override;
    void fixedUpdate() override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    void ShowFreeButton(bool free);
    static uint64_t NowTicks();

    // A free spin has been taken and its wheel is still turning: it is saved with the prize.
    bool _freeSpinTaken = false;
};
