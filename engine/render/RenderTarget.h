#pragma once

namespace engine {

/// An offscreen GL framebuffer: colour and depth (textures when single-sampled, so later passes can
/// read them; renderbuffers when multisampled), or depth alone for a shadow map.
class RenderTarget {
public:
    enum class Kind { ColorDepth, ShadowDepth };

    RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// Makes the target `width`×`height` with `samples` per pixel (0 = single), rebuilding it only
    /// when something changed. False when the driver cannot make it (the target is left empty).
    bool ensure(int width, int height, int samples, Kind kind = Kind::ColorDepth);
    /// Frees the GL objects (the context must be current).
    void release();

    unsigned int framebuffer() const { return fbo_; }
    unsigned int colorTexture() const { return colorTexture_; } ///< 0 when multisampled
    unsigned int depthTexture() const { return depthTexture_; } ///< 0 when multisampled
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }
    bool valid() const { return fbo_ != 0; }

    /// Takes the depth texture off the framebuffer while a pass samples it (reading an attached
    /// texture is undefined), and puts it back.
    void detachDepth();
    void attachDepth();

private:
    unsigned int fbo_ = 0;
    unsigned int colorTexture_ = 0;
    unsigned int depthTexture_ = 0;
    unsigned int colorBuffer_ = 0;
    unsigned int depthBuffer_ = 0;
    int width_ = 0;
    int height_ = 0;
    int samples_ = 0;
    Kind kind_ = Kind::ColorDepth;
};

} // namespace engine
