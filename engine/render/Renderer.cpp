/*
 * Keeps non-owning lists of the live render components and draws them as frames on the attached
 * GraphicsContext. In renderFrame, prepare builds the GL-side renderers on first use, then the
 * scene, the UI list and the debug overlay are drawn in that order, with their figures gathered in
 * stats_. setContext ties those GL-side renderers to one context and drops them when it changes.
 * Particle simulation needs no context.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugFont.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/UiDrawList.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace engine {
namespace {

template <class T> void addOnce(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
template <class T> void removeFrom(std::vector<T*>& list, T& item) {
    list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}

} // namespace

Renderer::Renderer(World&) {}

Renderer::~Renderer() {
    // An owner that never detached still holds the context current (tests tear the World down first).
    if (context_) setContext(nullptr);
}

// The old context must still be current here, because release() frees GL objects in it. After a
// failed prepare, ready_ is false and the release is skipped, as prepare has already done it.
// Clearing broken_ gives a new context its own try at the shaders.
void Renderer::setContext(GraphicsContext* context) {
    if (context_ == context) return;
    if (context_ && ready_) {
        scene_->release();
        ui_->release();
    }
    scene_.reset();
    ui_.reset();
    ready_ = broken_ = false;
    context_ = context;
    // Cameras map screen points with this size before the first frame is drawn.
    if (context_) screenSize_ = glm::max(context_->drawableSize(), glm::ivec2(1));
}

// Builds lazily, so attaching a context compiles nothing until the first frame. broken_ remembers
// a failure, which keeps later frames from compiling and logging again.
bool Renderer::prepare() {
    if (ready_) return true;
    if (broken_) return false;
    scene_ = std::make_unique<SceneRenderer>(*this);
    scene_->setTriangleCulling(cullTriangles_);
    ui_ = std::make_unique<UiRenderer>();
    std::string error;
    const bool gles = context_->isGles();
    if (!scene_->init(gles, error) || !ui_->init(gles, error)) {
        Log::error("Renderer: a shader does not build, nothing is drawn: " + error);
        scene_->release();
        ui_->release();
        broken_ = true;
        return false;
    }
    ready_ = true;
    return true;
}

// On equal depths the camera added first wins: depths 0, -1, -1 give the second one.
Camera* Renderer::mainCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras_)
        if (c->isMain() && (!best || c->depth < best->depth)) best = c;
    return best;
}

void Renderer::add(MeshRenderer& r) { addOnce(meshRenderers_, r); }
void Renderer::remove(MeshRenderer& r) { removeFrom(meshRenderers_, r); }
void Renderer::add(Light& l) { addOnce(lights_, l); }
void Renderer::remove(Light& l) { removeFrom(lights_, l); }
void Renderer::add(Camera& c) { addOnce(cameras_, c); }
void Renderer::remove(Camera& c) { removeFrom(cameras_, c); }
// Adding again moves the entry to the back, where settings() looks; removing the last one brings
// the previous one back into force.
void Renderer::add(RenderSettings& s) {
    removeFrom(settings_, s);
    settings_.push_back(&s);
}
void Renderer::remove(RenderSettings& s) { removeFrom(settings_, s); }
void Renderer::add(ColorGrade& g) {
    removeFrom(grades_, g);
    grades_.push_back(&g);
}
void Renderer::remove(ColorGrade& g) { removeFrom(grades_, g); }
void Renderer::add(ParticleSystem& p) { addOnce(particleSystems_, p); }
void Renderer::remove(ParticleSystem& p) { removeFrom(particleSystems_, p); }

// simulate must not add or remove particle systems, since that would invalidate this loop's
// iterators.
void Renderer::afterRoutines(float dt) {
    for (ParticleSystem* p : particleSystems_) p->simulate(dt);
}

void Renderer::render() { renderFrame(); }

// The flag is kept as well as passed on, so that a scene renderer built later by prepare starts
// with it.
void Renderer::setTriangleCulling(bool on) {
    cullTriangles_ = on;
    if (scene_) scene_->setTriangleCulling(on);
}

bool Renderer::renderFrame() {
    if (!context_ || !prepare()) return false;
    const auto started = std::chrono::steady_clock::now();
    const glm::ivec2 size = context_->drawableSize();
    screenSize_ = glm::max(size, glm::ivec2(1));
    stats_ = {};
    frameLines_ = nullptr;
    // Chosen before the scene is drawn, so debugLinesToDraw() already answers for this frame. A
    // source that returns nullptr falls back to debugLines_.
    if (debugDraw_) {
        frameLines_ = debugSource_ ? debugSource_() : nullptr;
        if (!frameLines_) frameLines_ = debugLines_;
    }
    const unsigned int output = context_->framebuffer();
    scene_->render(output, screenSize_, context_->hasDepthBuffer(), stats_);
    // The scene's passes may leave another framebuffer bound, and the UI has to land on the
    // output.
    glBindFramebuffer(GL_FRAMEBUFFER, output);
    const auto lookup = [this](const std::string& name) { return scene_->texture(name); };
    // Unlike the debug lines, a set source that returns nullptr means no UI this frame; uiList_ is
    // not consulted.
    if (const UiDrawList* list = uiSource_ ? uiSource_() : uiList_)
        stats_.uiDrawCalls += ui_->draw(*list, screenSize_, scene_->textures(), lookup);
    if (debugDraw_) {
        drawOverlay();
        if (overlay_) stats_.uiDrawCalls += ui_->draw(*overlay_, screenSize_, scene_->textures(), lookup);
    }
    // CPU time until the GL calls are issued; the GPU may still be working. The overlay was laid
    // out earlier, so it shows the previous frame's value.
    frameMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return true;
}

void Renderer::drawOverlay() {
    const DebugFont* font = DebugFont::shared();
    if (!font) return;
    if (!overlay_) overlay_ = std::make_unique<UiDrawList>();
    overlay_->clear();
    const float dt = Time::unscaledDeltaTime();
    char lines[3][160];
    std::snprintf(lines[0], sizeof lines[0], "%.0f fps  %.2f ms frame  %.2f ms to submit", dt > 0.0f ? 1.0f / dt : 0.0f,
                  dt * 1000.0f, frameMs_);
    std::snprintf(lines[1], sizeof lines[1], "%d draws  %d triangles  %d meshes  %d particles  %d lines",
                  stats_.drawCalls, stats_.triangles, stats_.meshesDrawn, stats_.particles, stats_.debugLines);
    std::snprintf(lines[2], sizeof lines[2], "quality %d %s  %dx%d", QualitySettings::qualityLevel(),
                  QualitySettings::current().name, screenSize_.x, screenSize_.y);
    float width = 0.0f;
    for (const char* l : lines) width = std::max(width, font->width(l, 16.0f));
    UiQuad back;
    back.min = {8.0f, 8.0f};
    back.max = {24.0f + width, 16.0f + 3 * 20.0f};
    back.color = {0.0f, 0.0f, 0.0f, 0.55f};
    back.cornerRadius = 6.0f;
    overlay_->add(back);
    for (int i = 0; i < 3; ++i)
        overlay_->add(font->layout(lines[i], {16.0f, 12.0f + 20.0f * static_cast<float>(i)}, 16.0f, {1.0f, 1.0f, 0.85f, 1.0f}));
}

bool Renderer::readPixels(std::vector<uint8_t>& rgb, int& width, int& height) const {
    if (!context_) return false;
    width = screenSize_.x;
    height = screenSize_.y;
    rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
    const unsigned int output = context_->framebuffer();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, output);
    // Framebuffer 0 is the window's own, where the finished frame sits in the back buffer until it
    // is swapped.
    if (output == 0) glReadBuffer(GL_BACK);
    // Under GL's default alignment of 4, a 5-pixel row of 15 bytes would be padded to 16 and the
    // read would run past the end of rgb.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (glGetError() != GL_NO_ERROR) return false;
    // GL's rows run bottom-up.
    const size_t stride = static_cast<size_t>(width) * 3;
    // Swaps rows from both ends inwards; with height 5, rows 0 and 4, then 1 and 3, and row 2
    // stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(rgb.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(top)),
                         rgb.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(top + 1)),
                         rgb.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(bottom)));
    return true;
}

} // namespace engine
