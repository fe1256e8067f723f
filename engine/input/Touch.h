#pragma once

#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen in this frame.
struct Touch {
    int fingerId = -1;              ///< small and stable while the finger stays down (0, 1, …)
    glm::vec2 position{0.0f};       ///< window pixels, origin top left, y down
    glm::vec2 deltaPosition{0.0f};  ///< pixels moved since the last frame
    TouchPhase phase = TouchPhase::Canceled;
};

} // namespace engine
