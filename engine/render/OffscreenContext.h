#pragma once

#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderTarget.h"

namespace engine {

/// A fixed-size offscreen framebuffer as the frame's destination, on whatever GL context is current
/// (a hidden GlWindow's): screen tests and benchmarks read exactly what was drawn, whatever the
/// window system does with hidden windows.
class OffscreenContext : public GraphicsContext {
public:
    OffscreenContext() = default;
    ~OffscreenContext() override = default;

    /// Makes the framebuffer (the context must be current); false when the driver refuses.
    bool create(int width, int height);
    /// Frees it (the context must still be current).
    void release() { target_.release(); }

    glm::ivec2 drawableSize() const override { return {target_.width(), target_.height()}; }
    unsigned int framebuffer() const override { return target_.framebuffer(); }

private:
    RenderTarget target_;
};

} // namespace engine
