#pragma once

#include <glm/vec2.hpp>

namespace engine {

/// The surface a frame is drawn into: a window's back buffer, or an offscreen framebuffer in tests.
/// Whoever owns it (the window loop) hands it to the Renderer; the Renderer asks it for its size every
/// frame, so a resized window is followed at once.
class GraphicsContext {
public:
    virtual ~GraphicsContext() = default;
    /// Size in pixels of what the frame ends up in (on HiDPI screens larger than the window's size).
    virtual glm::ivec2 drawableSize() const = 0;
    /// The GL framebuffer the finished frame goes to: 0 for a window's back buffer.
    virtual unsigned int framebuffer() const { return 0; }
    /// Whether the output framebuffer has a depth buffer, so a full-size scene can be drawn straight
    /// into it.
    virtual bool hasDepthBuffer() const { return true; }
    /// True for GLSL ES 3.00 shaders (phones), false for desktop GLSL 3.30.
    virtual bool isGles() const { return false; }
};

} // namespace engine
