#pragma once

#include "engine/input/InputRecording.h"
#include "engine/input/InputState.h"

#include <string>

namespace engine {

/// Records every frame's picture of the named axes and buttons (after the bindings mapped the devices,
/// so a recording plays the same whatever keys the player uses), from start() until stop().
class InputRecorder : public InputState::Tap {
public:
    InputRecorder() = default;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;
    ~InputRecorder() override { stop(); }

    /// Records from the next frame's picture on (taking over from any other tap).
    void start();
    /// No more frames; the recording stays readable.
    void stop();
    bool recording() const { return recording_; }

    /// A command given during this frame (a HUD button's method), played back in the same frame.
    void noteCommand(std::string command);
    /// A point of the path, once per fixed step.
    void addSample(const InputRecording::Sample& sample) { data_.track.push_back(sample); }

    InputRecording& data() { return data_; }
    const InputRecording& data() const { return data_; }

    void afterTick(InputState& state, float dt) override;

private:
    InputRecording data_;
    bool recording_ = false;
};

} // namespace engine
