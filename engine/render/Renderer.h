#pragma once

#include "engine/core/WorldSystem.h"
#include "engine/render/DebugLine.h"

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

namespace engine {

class World;
class Camera;
class ColorGrade;
class Light;
class MeshRenderer;
class ParticleSystem;
class RenderSettings;
class GraphicsContext;
class SceneRenderer;
class UiRenderer;
struct UiDrawList;

/// What the last frame drew.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int trianglesCulled = 0; ///< of merged props, dropped on the CPU as turned away or off screen
    int renderers = 0;   ///< live mesh renderers with a mesh
    int meshesDrawn = 0; ///< mesh draws over all cameras (after culling)
    int shadowCasters = 0;
    int blobs = 0;
    int particles = 0;
    int cameras = 0;
    int uiDrawCalls = 0;
    int debugLines = 0;
    int postPasses = 0;  ///< full-picture passes after the scene (edge smoothing and bloom's composite, bloom's own)
    int pointLights = 0; ///< lamps lighting this frame
};

/// Draws a World: the 3D scene of its cameras, lights, mesh renderers and particle systems, and then
/// the UI's draw list on top. Get it with World::system<Renderer>(); it draws at step 7 of the frame
/// only while a GraphicsContext is attached (the window loop attaches its window), so headless runs
/// never touch GL. Particles are simulated at step 5 in every run.
class Renderer : public WorldSystem {
public:
    static constexpr glm::ivec2 kDefaultScreenSize{1280, 720};

    explicit Renderer(World& world);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Attaches the surface to draw into (its GL context current from now on), or detaches with
    /// nullptr, which frees every GL object: call that while the context still exists.
    void setContext(GraphicsContext* context);
    GraphicsContext* context() const { return context_; }
    /// The drawable size in pixels seen at the last frame (kDefaultScreenSize before any).
    glm::ivec2 screenSize() const { return screenSize_; }

    /// The UI to draw over the scene each frame, or nullptr. The list must outlive its use here.
    void setUiDrawList(const UiDrawList* list) { uiList_ = list; }
    const UiDrawList* uiDrawList() const { return uiList_; }
    /// Asked for the UI's list at the moment it is drawn (so the UI may fill it after the renderer's
    /// turn at step 7 comes, e.g. UiSystem::currentDrawList); wins over setUiDrawList.
    void setUiDrawListSource(std::function<const UiDrawList*()> source) { uiSource_ = std::move(source); }
    /// Segments drawn over the scene while the debug view is on (physics colliders, say).
    void setDebugLines(const std::vector<DebugLine>* lines) { debugLines_ = lines; }
    /// Asked for fresh segments every frame the debug view is on; wins over setDebugLines.
    void setDebugLineSource(std::function<const std::vector<DebugLine>*()> source) { debugSource_ = std::move(source); }
    /// The debug view (F3 in the window): lines and frame figures.
    void setDebugDraw(bool on) { debugDraw_ = on; }
    bool debugDraw() const { return debugDraw_; }
    /// Whether merged props lose their hidden triangles on the CPU (on by default; a comparison
    /// switch: the picture is the same either way).
    void setTriangleCulling(bool on);
    /// The segments of this frame's debug view, or nullptr when it is off or has none.
    const std::vector<DebugLine>* debugLinesToDraw() const { return debugDraw_ ? frameLines_ : nullptr; }

    /// The live camera tagged "MainCamera" with the lowest depth, or nullptr.
    Camera* mainCamera() const;
    /// The RenderSettings that went live last, or nullptr (defaults then apply).
    RenderSettings* settings() const { return settings_.empty() ? nullptr : settings_.back(); }
    /// The ColorGrade that went live last, or nullptr (a neutral grade then applies).
    ColorGrade* grade() const { return grades_.empty() ? nullptr : grades_.back(); }

    const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particleSystems_; }
    const RenderStats& stats() const { return stats_; }

    /// Draws a frame now into the attached context (the World's render step calls this). False
    /// without a context or when the shaders could not be built (logged once).
    bool renderFrame();
    /// The output framebuffer's pixels as tightly packed RGB rows, top row first.
    bool readPixels(std::vector<uint8_t>& rgb, int& width, int& height) const;

    // Called by the components as they go live and stop being live; not for game code.
    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);
    void add(Light& l);
    void remove(Light& l);
    void add(Camera& c);
    void remove(Camera& c);
    void add(RenderSettings& s);
    void remove(RenderSettings& s);
    void add(ColorGrade& g);
    void remove(ColorGrade& g);
    void add(ParticleSystem& p);
    void remove(ParticleSystem& p);

    void afterRoutines(float dt) override;
    void render() override;

private:
    bool prepare();
    void drawOverlay();

    GraphicsContext* context_ = nullptr;
    glm::ivec2 screenSize_ = kDefaultScreenSize;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    bool ready_ = false;
    bool broken_ = false;
    const UiDrawList* uiList_ = nullptr;
    std::function<const UiDrawList*()> uiSource_;
    const std::vector<DebugLine>* debugLines_ = nullptr;
    const std::vector<DebugLine>* frameLines_ = nullptr;
    std::function<const std::vector<DebugLine>*()> debugSource_;
    bool debugDraw_ = false;
    bool cullTriangles_ = true;
    std::unique_ptr<UiDrawList> overlay_;
    double frameMs_ = 0.0;

    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<Light*> lights_;
    std::vector<Camera*> cameras_;
    std::vector<RenderSettings*> settings_;
    std::vector<ColorGrade*> grades_;
    std::vector<ParticleSystem*> particleSystems_;
    RenderStats stats_;
};

} // namespace engine
