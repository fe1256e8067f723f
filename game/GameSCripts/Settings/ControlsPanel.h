#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/input/InputMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameSCripts/Settings/ControlRow.h"

#include <map>
#include <string>
#include <vector>

/// The controls screen, opened from both settings panels: a row an action, its key and pad cells
/// start a capture ("press a key for JUMP"), the next key or pad button pressed is bound (taken from
/// any other action it was on, which then says so), Escape or B cancel. Reset puts back the defaults.
/// Every change goes to the store at once; the stored bindings are applied when this first wakes.
class ControlsPanel : public engine::Behaviour {
  public:
    engine::Handle<engine::GameObject> _panel; ///< shown while open
    std::vector<engine::Handle<ControlRow>> rows;
    engine::Handle<engine::Text> status;
    engine::Handle<engine::Button> resetButton;
    std::string capturing; ///< the action waiting for a key or pad button; empty when none
    bool capturingPad = false;

    void Open();
    /// Closes the panel (cancelling a capture first).
    void Close();
    /// The back button, Escape, B: cancels a capture, else closes.
    void Back();
    /// Starts waiting for a key for row `row`'s action.
    void CaptureKey(int row);
    /// Starts waiting for a pad button for row `row`'s action.
    void CapturePad(int row);
    void CancelCapture();
    void ResetDefaults();

    void awake() override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    ControlRow* row(int index) const;
    ControlRow* rowOf(const std::string& action) const;
    std::string labelOf(const std::string& action) const;
    void startCapture(int row, bool pad);
    void bind(int code);
    void refresh();
    void setStatus(const std::string& text);

    std::map<std::string, std::string> notes_; // what the last rebind did to each row
    int64_t captureFrame_ = -1;               // the frame the capture began: its own press is not bound
};
