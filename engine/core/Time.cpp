/*
 * Puts the shared clock back to its starting state, with time scale 1.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::reset() {
    deltaTime_ = unscaledDeltaTime_ = frameDeltaTime_ = 0.0f;
    time_ = unscaledTime_ = fixedTime_ = 0.0;
    frameCount_ = 0;
    timeScale_ = 1.0f;
    inFixedStep_ = false;
}

} // namespace engine
