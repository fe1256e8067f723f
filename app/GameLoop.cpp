#include "app/GameLoop.h"

#include "engine/input/InputPlayback.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"

namespace app {

GameLoop::GameLoop() {
    world_.makeCurrent();
    // Input is read at step 1 and the UI laid out before anything can ask them, every frame.
    world_.system<engine::InputSystem>();
    world_.system<engine::UiSystem>();
}

void GameLoop::frame(float dt) {
    // A recorded run is played with the frame times it was played with, or it would play out otherwise.
    if (const engine::InputPlayback* playback = engine::InputPlayback::active())
        if (const auto recorded = playback->nextFrameTime()) dt = *recorded;
    world_.frame(dt);
    engine::SceneManager::instance().update(world_);
    ++framesRun_;
    if (afterFrame_) afterFrame_();
}

void GameLoop::runFrames(int64_t count, float dt) {
    for (int64_t i = 0; i < count && !quit_; ++i) frame(dt);
}

} // namespace app
