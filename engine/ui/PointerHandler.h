#pragma once

#include <glm/vec2.hpp>

namespace engine {

class Graphic;

/// One pointer event as the UI delivers it. Positions are window pixels, origin at the top left.
struct PointerEvent {
    int pointerId = -1; ///< -1 the mouse, 0..n the touches in the order they went down
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};         ///< movement since this pointer's previous event
    glm::vec2 pressPosition{0.0f}; ///< where the pointer went down (its position when not down)
    Graphic* target = nullptr; ///< the topmost raycast target under the pointer; valid during the call only
};

/// Implemented by a component (next to Behaviour) that wants pointer events. The UI hands each event
/// to the first live handler on the topmost raycast target's object or its parents; drag and up go to
/// the handler that took the down, click only when the pointer comes up over that same handler.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    /// The pointer came over the handler (a touch: went down over it).
    virtual void onPointerEnter(const PointerEvent&) {}
    virtual void onPointerExit(const PointerEvent&) {}
};

} // namespace engine
