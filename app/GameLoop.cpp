#include "app/GameLoop.h"

#include "engine/scene/SceneManager.h"

namespace app {

GameLoop::GameLoop() { world_.makeCurrent(); }

void GameLoop::frame(float dt) {
    world_.frame(dt);
    engine::SceneManager::instance().update(world_);
    ++framesRun_;
    if (afterFrame_) afterFrame_();
}

void GameLoop::runFrames(int64_t count, float dt) {
    for (int64_t i = 0; i < count && !quit_; ++i) frame(dt);
}

} // namespace app
