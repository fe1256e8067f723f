#pragma once

namespace engine {

class GameObject;

/// An engine subsystem that the World calls at its fixed points of the frame (input, physics,
/// navigation, animation, rendering). Systems register with World::addSystem.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// Step 1: read input for this frame. `unscaledDt` in seconds.
    virtual void beginFrame(float /*unscaledDt*/) {}
    /// Step 2, after every FixedUpdate of one fixed step: step the simulation, deliver its events.
    virtual void fixedStep(float /*dt*/) {}
    /// Step 5, after routines: animators, navigation agents, particles. `dt` scaled seconds.
    virtual void afterRoutines(float /*dt*/) {}
    /// Step 7: draw the frame.
    virtual void render() {}
    /// An object is about to go (its components have had OnDestroy).
    virtual void objectDestroyed(GameObject& /*object*/) {}
};

} // namespace engine
