#pragma once

#include "engine/input/InputRecording.h"
#include "engine/input/InputState.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Feeds a recording back frame by frame in place of the player's input: each frame's picture of
/// the named axes and buttons is replaced by the recorded one (keys and pad buttons read idle), the
/// frame's recorded commands go to the handler, and the loop runs the frame with its recorded real
/// seconds (nextFrameTime). The buttons named in keepFromDevices stay the player's, so they can end it.
class InputPlayback : public InputState::Tap {
public:
    explicit InputPlayback(InputRecording recording);
    InputPlayback(const InputPlayback&) = delete;
    InputPlayback& operator=(const InputPlayback&) = delete;
    ~InputPlayback() override { stop(); }

    /// Plays from the next frame on (taking over from any other tap).
    void start();
    /// Hands the input back to the player.
    void stop();
    bool playing() const { return playing_; }
    /// Every recorded frame was played.
    bool finished() const { return next_ >= recording_.frames.size(); }
    size_t framesPlayed() const { return next_; }

    void setCommandHandler(std::function<void(const std::string&)> handler) { handler_ = std::move(handler); }
    /// "Cancel", "Submit"…: buttons that keep reading the devices while the recording plays.
    void keepFromDevices(const std::vector<std::string_view>& buttonNames);

    /// The real seconds of the frame about to be played, while there is one.
    std::optional<float> nextFrameTime() const;
    /// The playback that is feeding input now, or nullptr.
    static InputPlayback* active();

    const InputRecording& recording() const { return recording_; }

    void afterTick(InputState& state, float dt) override;

private:
    InputRecording recording_;
    std::vector<bool> keep_;
    std::function<void(const std::string&)> handler_;
    size_t next_ = 0;
    bool playing_ = false;
};

} // namespace engine
