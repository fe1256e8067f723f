/*
 * Runs the rebinding screen as a small state machine held in capturing and capturingPad. A cell
 * press starts a capture, update() polls for the next press on later frames, and bind() changes
 * the input map, saves it and records notes about what moved. After a state change, refresh()
 * redraws the rows from the input map, the notes and the capture state. It also rewrites the
 * status line, so a special message has to be set after it.
 */
#include "game/GameSCripts/Settings/ControlsPanel.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "game/GameSCripts/Settings/ControlBindings.h"

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>

using engine::InputMap;
using engine::InputState;

namespace {

constexpr const char* kIdle = "Choose a key or pad button to change it";
constexpr const char* kTouchOnly = "Nothing to remap on a touch screen: RESET puts back the defaults";

// Joins the filled slots with " / ", or gives a dash when both are empty. The empty mark is passed
// in because it differs: 0 for keys, but -1 for pad buttons, where 0 is a real button.
std::string joined(const std::array<int, 2>& slots, int none, std::string (*label)(int)) {
    std::string out;
    for (int s : slots)
        if (s != none) out += (out.empty() ? "" : " / ") + label(s);
    return out.empty() ? "—" : out;
}

} // namespace

void ControlsPanel::awake() { ControlBindings::ApplyStoredOnce(); }

// Gives nullptr both for an index out of range, which is logged, and for a row whose handle is
// empty, which is not.
ControlRow* ControlsPanel::row(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= rows.size()) {
        engine::Log::error("ControlsPanel: no row " + std::to_string(index));
        return nullptr;
    }
    return rows[static_cast<size_t>(index)].get();
}

ControlRow* ControlsPanel::rowOf(const std::string& action) const {
    for (const auto& r : rows)
        if (ControlRow* c = r.get(); c && c->action == action) return c;
    return nullptr;
}

// Falls back to the action's id when no row shows that action, so messages still name something.
std::string ControlsPanel::labelOf(const std::string& action) const {
    const ControlRow* r = rowOf(action);
    return r ? r->label : action;
}

void ControlsPanel::Open() {
    if (engine::GameObject* p = _panel.get()) p->setActive(true);
    // Notes describe the last rebind only, so a freshly opened panel starts without them.
    notes_.clear();
    capturing.clear();
    refresh();
}

void ControlsPanel::Close() {
    // Cancelled first so that update() does not find a capture still waiting when the panel is
    // shown again.
    CancelCapture();
    if (engine::GameObject* p = _panel.get()) p->setActive(false);
}

// Takes one step at a time: during a capture the first call only ends the capture, and a second
// one closes the panel.
void ControlsPanel::Back() {
    if (!capturing.empty())
        CancelCapture();
    else
        Close();
}

void ControlsPanel::CaptureKey(int index) { startCapture(index, false); }
void ControlsPanel::CapturePad(int index) { startCapture(index, true); }

void ControlsPanel::startCapture(int index, bool pad) {
    const ControlRow* r = row(index);
    if (!r) return;
    const InputMap::Action* action = InputMap::findAction(r->action);
    // Pad capture is refused for actions without pad buttons, and both kinds for an action the
    // input map does not know.
    if (!action || (pad && !action->hasPad)) {
        engine::Log::errorOnce("controls-row:" + r->action, "ControlsPanel: row '" + r->label + "' cannot be bound");
        return;
    }
    // A second press of the same cell (Return on the focused one) keeps waiting.
    if (capturing == r->action && capturingPad == pad) return;
    // Starting on another cell simply replaces the capture in progress; nothing has been bound
    // yet, so there is nothing to undo.
    capturing = r->action;
    capturingPad = pad;
    // Remembered so that update() skips this frame, in which the press that chose the cell may
    // still read as down.
    captureFrame_ = engine::Time::frameCount();
    refresh();
}

void ControlsPanel::CancelCapture() {
    if (capturing.empty()) return;
    capturing.clear();
    refresh();
}

void ControlsPanel::ResetDefaults() {
    capturing.clear();
    InputMap::current().resetToDefaults();
    // Saved at once, so the defaults replace the stored bindings without a separate confirm step.
    ControlBindings::Save();
    notes_.clear();
    refresh();
    // Comes after refresh(), which has just written the idle text to the same line.
    setStatus("Every control is back to its default");
}

void ControlsPanel::update() {
    if (capturing.empty() || engine::Time::frameCount() == captureFrame_) return;
    const InputState& in = InputState::instance();
    if (capturingPad) {
        // The lowest-numbered button that went down this frame wins, and the scan ends there even
        // if it is one that cancels. Keys are ignored while a pad button is awaited, and the other
        // way round.
        for (int b = 0; b < InputState::kPadButtonCount; ++b)
            if (in.padButtonFrame(b).down) {
                // B and Start are the back button: the focus navigator has cancelled through Back().
                if (b != SDL_CONTROLLER_BUTTON_B && b != SDL_CONTROLLER_BUTTON_START) bind(b);
                return;
            }
        return;
    }
    // Starts at 1 because 0 marks an empty key slot.
    for (int k = 1; k < InputState::kKeyCount; ++k)
        if (in.key(k).down) {
            if (k != SDL_SCANCODE_ESCAPE) bind(k); // Escape went to Back() the same way

            return;
        }
}

void ControlsPanel::bind(int code) {
    // A copy, because capturing is cleared below while the action's name is still needed for notes
    // and messages. capturingPad is not cleared and stays valid to the end.
    const std::string action = capturing;
    auto& map = InputMap::current();
    const InputMap::Rebind r = capturingPad ? map.bindPadButton(action, code) : map.bindKey(action, code);
    capturing.clear();
    notes_.clear();
    // A refused binding is not saved; the reason replaces the idle text that refresh() writes.
    if (!r.ok) {
        refresh();
        setStatus(r.problem);
        return;
    }
    ControlBindings::Save();
    const std::string name = capturingPad ? InputMap::padLabel(code) : InputMap::keyLabel(code);
    std::string took;
    // Suppose a key labelled K moves from RUN to JUMP. RUN's note becomes "K moved to JUMP",
    // JUMP's "took K from RUN", and the status reads "JUMP: K (taken from RUN)".
    for (const auto& other : r.tookFrom) {
        notes_[other] = name + " moved to " + labelOf(action);
        took += (took.empty() ? "" : ", ") + labelOf(other);
    }
    if (!took.empty()) notes_[action] = "took " + name + " from " + took;
    refresh();
    setStatus(labelOf(action) + ": " + name + (took.empty() ? "" : " (taken from " + took + ")"));
}

void ControlsPanel::refresh() {
    const auto& map = InputMap::current();
    const bool touchOnly = engine::Input::touchOnly();
    for (const auto& handle : rows) {
        ControlRow* r = handle.get();
        if (!r) continue;
        const InputMap::Action* action = InputMap::findAction(r->action);
        const bool hasPad = action && action->hasPad;
        const bool waitingHere = r->action == capturing;
        std::string keys = joined(map.keys(r->action), 0, &InputMap::keyLabel);
        // A row without pad buttons shows fixed text here, and its pad cell is never usable.
        std::string pads = hasPad ? joined(map.padButtons(r->action), -1, &InputMap::padLabel) : "LEFT STICK";
        if (waitingHere && !capturingPad) keys = "PRESS A KEY";
        if (waitingHere && capturingPad) pads = "PRESS A BUTTON";
        std::string note;
        if (auto it = notes_.find(r->action); it != notes_.end()) note = it->second;
        // Conflicts are looked up only when the last rebind left no note, so that note takes
        // precedence. Two conflicts read "also on A, B". Either kind of note marks the row.
        if (note.empty())
            for (const auto& other : map.conflicts(r->action))
                note += (note.empty() ? "also on " : ", ") + labelOf(other);
        r->Show(keys, pads, note, !note.empty());
        // While one cell waits, the others keep still so the arrows and clicks cannot wander off.
        const bool free = capturing.empty() && !touchOnly;
        // While a key is awaited, only that row's key cell stays enabled, not its pad cell; for a
        // pad button it is the reverse. On a touch-only device no cell can start a capture.
        r->SetUsable(free || (waitingHere && !capturingPad), hasPad && (free || (waitingHere && capturingPad)));
    }
    if (engine::Button* b = resetButton.get()) b->setInteractable(capturing.empty());
    if (!capturing.empty())
        setStatus(capturingPad ? "Press a pad button for " + labelOf(capturing) + " (B cancels)"
                               : "Press a key for " + labelOf(capturing) + " (Esc cancels)");
    else
        setStatus(touchOnly ? kTouchOnly : kIdle);
}

void ControlsPanel::setStatus(const std::string& text) {
    if (engine::Text* t = status.get()) t->setText(text);
}

void ControlsPanel::visitFields(engine::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("_panel", _panel);
    v("rows", rows);
    v("status", status);
    v("resetButton", resetButton);
    v("capturing", capturing);
    v("capturingPad", capturingPad);
}
