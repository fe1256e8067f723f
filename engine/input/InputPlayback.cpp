/*
 * Replays a recording by installing itself as the input state's tap. Each afterTick consumes one
 * frame, replaces the state's actions with its values and then passes its commands to the handler.
 * nextFrameTime reads the frame that afterTick will consume next, so it must be asked before that
 * tick.
 */
#include "engine/input/InputPlayback.h"

#include "engine/input/InputBindings.h"

namespace engine {

InputPlayback::InputPlayback(InputRecording recording) : recording_(std::move(recording)) {}

void InputPlayback::start() {
    InputState::instance().setTap(this);
    playing_ = true;
}

void InputPlayback::stop() {
    // Clears the tap only while it is still this one, so a tap installed since then stays in
    // place.
    if (InputState::instance().tap() == this) InputState::instance().setTap(nullptr);
    playing_ = false;
}

void InputPlayback::keepFromDevices(const std::vector<std::string_view>& buttonNames) {
    const auto& bindings = buttonBindings();
    keep_.assign(bindings.size(), false);
    for (size_t i = 0; i < bindings.size(); ++i)
        for (std::string_view name : buttonNames)
            if (bindings[i].name == name) keep_[i] = true;
}

std::optional<float> InputPlayback::nextFrameTime() const {
    if (!playing_ || finished()) return std::nullopt;
    return recording_.frames[next_].dt;
}

InputPlayback* InputPlayback::active() {
    auto* playback = dynamic_cast<InputPlayback*>(InputState::instance().tap());
    // The cast gives null for no tap or one of another kind.
    return playback && playback->playing_ ? playback : nullptr;
}

void InputPlayback::afterTick(InputState& state, float) {
    if (!playing_ || finished()) return;
    const InputRecording::Frame& f = recording_.frames[next_++];
    std::vector<InputState::Edge> buttons(static_cast<size_t>(state.buttonCount()));
    // Bit i belongs to button i, so held = 5 (binary 101) holds buttons 0 and 2.
    for (size_t i = 0; i < buttons.size() && i < static_cast<size_t>(InputRecording::kMaxButtons); ++i) {
        buttons[i].held = (f.held >> i) & 1u;
        buttons[i].down = (f.down >> i) & 1u;
        buttons[i].up = (f.up >> i) & 1u;
    }
    state.replaceActions(f.values, f.raws, buttons, keep_, f.anyHeld, f.anyDown);
    // A command may end the playback (and destroy this); the frame's list is copied first.
    const std::vector<std::string> commands = f.commands;
    if (handler_)
        for (const auto& c : commands) handler_(c);
}

} // namespace engine
