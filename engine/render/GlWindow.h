#pragma once

#include "engine/render/GraphicsContext.h"

#include <string>

struct SDL_Window;

namespace engine {

/// An SDL window with an OpenGL 3.3 core context, current on the calling thread while it lives.
/// The window loop owns one and reads its events; tests and benchmarks open a hidden one.
class GlWindow : public GraphicsContext {
public:
    struct Options {
        std::string title = "Tiny Havoc";
        int width = 1280;  ///< window size in screen units
        int height = 720;
        bool hidden = false;
        bool resizable = true;
    };

    GlWindow() = default;
    ~GlWindow() override;
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    /// Starts SDL's video system if needed and opens the window; false with `error` set (one line
    /// with SDL's reason) when there is no display or no GL 3.3 context.
    bool open(const Options& options, std::string& error);
    bool isOpen() const { return window_ != nullptr; }
    void close();

    glm::ivec2 drawableSize() const override;
    bool hasDepthBuffer() const override { return depthBits_ >= 16; }
    /// Window size in screen units (smaller than drawableSize on HiDPI screens).
    glm::ivec2 windowSize() const;
    /// Shows the frame drawn since the last swap.
    void swap();
    /// 0 presents at once, 1 waits for each refresh, 2 for every second; false when the driver refuses.
    bool setSwapInterval(int interval);
    /// Desktop-sized borderless fullscreen, or back to the windowed size it had before.
    bool setFullscreen(bool fullscreen);
    SDL_Window* sdlWindow() const { return window_; }
    /// "OpenGL <version> on <renderer>".
    std::string describe() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool startedVideo_ = false;
    int depthBits_ = 0;
    int windowedWidth_ = 0;
    int windowedHeight_ = 0;
};

} // namespace engine
