#pragma once

#include "engine/core/World.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

namespace app {

/// The frame every front end runs: World::frame, then the scene manager's background loads. The
/// headless loop, the window loop, the scenario runner and tests all step the game through this.
class GameLoop {
public:
    GameLoop();
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;

    engine::World& world() { return world_; }

    /// One frame of `dt` real seconds (the World clamps long frames), then the after-frame hook.
    void frame(float dt);
    void runFrames(int64_t count, float dt);
    int64_t framesRun() const { return framesRun_; }

    /// Runs after every frame: the window loop presents and reads its events here, so a scenario
    /// driving the loop still shows on screen.
    void setAfterFrame(std::function<void()> hook) { afterFrame_ = std::move(hook); }

    /// A picture of the window is wanted at the end of the next frame (scenarios); only a loop with a
    /// window takes it, and says so with windowed().
    void requestScreenshot(std::filesystem::path file) { screenshot_ = std::move(file); }
    std::optional<std::filesystem::path> takeScreenshotRequest() { return std::exchange(screenshot_, std::nullopt); }
    void setWindowed(bool windowed) { windowed_ = windowed; }
    bool windowed() const { return windowed_; }

    /// Asked for by the window (closed) or a signal; the loops and the runner stop at the next check.
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

private:
    engine::World world_;
    std::function<void()> afterFrame_;
    int64_t framesRun_ = 0;
    bool quit_ = false;
    bool windowed_ = false;
    std::optional<std::filesystem::path> screenshot_;
};

} // namespace app
