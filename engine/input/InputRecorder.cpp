/*
 * Copies the finished picture of each input frame into a recording while it is installed as
 * InputState's tap. start installs it, the state's tick then calls afterTick once axes and buttons
 * are worked out, and stop takes it out. Commands are attached to the newest stored frame.
 */
#include "engine/input/InputRecorder.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

void InputRecorder::start() {
    InputState::instance().setTap(this);
    recording_ = true;
}

void InputRecorder::stop() {
    // Another tap may have taken over since start; clearing it here would cut that one off.
    if (InputState::instance().tap() == this) InputState::instance().setTap(nullptr);
    recording_ = false;
}

void InputRecorder::noteCommand(std::string command) {
    if (!recording_ || data_.frames.empty()) return;
    auto& commands = data_.frames.back().commands;
    // More commands than this in one frame would make decode refuse the whole recording.
    if (commands.size() < InputRecording::kMaxEntries) commands.push_back(std::move(command));
}

void InputRecorder::afterTick(InputState& state, float dt) {
    if (!recording_) return;
    if (data_.frames.size() >= InputRecording::kMaxFrames) {
        Log::warning("Input: the recording is full; its last frames are not kept");
        stop();
        return;
    }
    InputRecording::Frame f;
    f.dt = dt;
    const int axes = std::min(state.axisCount(), InputRecording::kMaxAxes);
    for (int i = 0; i < axes; ++i) {
        f.values.push_back(state.axis(i));
        f.raws.push_back(state.axisRaw(i));
    }
    const int buttons = std::min(state.buttonCount(), InputRecording::kMaxButtons);
    for (int i = 0; i < buttons; ++i) {
        const auto& e = state.button(i);
        if (e.held) f.held |= 1u << i;
        if (e.down) f.down |= 1u << i;
        if (e.up) f.up |= 1u << i;
    }
    f.anyHeld = state.anyHeld();
    f.anyDown = state.anyDown();
    data_.frames.push_back(std::move(f));
}

} // namespace engine
