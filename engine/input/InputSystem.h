#pragma once

#include "engine/core/WorldSystem.h"

union SDL_Event;

namespace engine {

class World;

/// Feeds the devices' SDL events into the input state and, at step 1 of every frame, takes the
/// frame's picture that Input reads (held values, down/up edges, eased key axes). Get it with
/// World::system<InputSystem>(); a World without one still reads input, ticked on first use.
/// Needs no window: headless runs leave the devices alone and use scripted input.
class InputSystem : public WorldSystem {
public:
    explicit InputSystem(World& world);

    /// Step 1: this frame's input picture. `unscaledDt` real seconds (key axes ease in real time).
    void beginFrame(float unscaledDt) override;

    /// Reads one SDL event: keys (by scancode), mouse, game controllers (plugged in and out), fingers,
    /// focus loss and window size. True when the event was an input event it used; it never stops
    /// others from seeing the event too.
    static bool handleSdlEvent(const SDL_Event& event);
    /// Starts SDL's game-controller support (after SDL_Init; pads already plugged in then arrive as
    /// added events). False, with a logged warning, when SDL cannot; the keyboard and mouse still work.
    /// Also sets the device the window starts with: the keyboard, or touch on a touch-only device (a
    /// phone's platform, or TH_TOUCH_ONLY=1 in the environment), which keeps its on-screen controls.
    static bool startDevices();
    /// Closes every open game controller; call before SDL_Quit.
    static void stopDevices();
    /// The window's size in pixels, for placing touches (window events keep it up to date).
    static void setScreenSize(int width, int height);
    /// Game controllers open now.
    static int openControllerCount();
};

} // namespace engine
