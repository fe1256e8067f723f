#pragma once

#include "engine/render/FlushPacer.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/ShaderVariants.h"
#include "engine/render/TextureCache.h"

#include <cstdint>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class Renderer;
class RenderSettings;
struct SkyLook;
struct RenderStats;

/// The 3D part of a frame: shadow map, every camera (render textures first, then the window's in
/// depth order) with its opaque meshes (small props merged per texture, at a level of detail for
/// their size on screen), blob shadows, sky, blended meshes, particles and debug lines, and, when
/// the scene was drawn scaled, multisampled or with post passes (edge smoothing, bloom), the
/// resolved picture put into the output framebuffer. The Renderer owns it and hands it the registered components; it needs the GL
/// context to be current.
class SceneRenderer {
public:
    /// Point lights that light one frame: the nearest to the focus camera.
    static constexpr int kMaxPointLights = 4;

    explicit SceneRenderer(Renderer& owner);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool init(bool gles, std::string& error);
    void release();
    /// Draws the 3D scene into `outputFramebuffer` of `outputSize` pixels (drawn into directly when it
    /// has a depth buffer and nothing needs an offscreen copy).
    void render(unsigned int outputFramebuffer, glm::ivec2 outputSize, bool outputHasDepth, RenderStats& stats);
    /// A texture by name: "rt:<name>" for a camera's render texture, else an asset picture.
    TextureRef texture(const std::string& name);
    TextureCache& textures() { return textures_; }
    /// Dropping hidden triangles of merged props on the CPU is on by default; off, GL culls them all.
    void setTriangleCulling(bool on) { cullTriangles_ = on; }

private:
    struct Item {
        MeshRenderer* renderer;
        const MeshData* data;
        const GpuMesh* mesh; ///< GL's copy, for items drawn one by one (null for merged props)
        glm::mat4 model;
        glm::mat3 normalMatrix;
        glm::vec3 boundsMin, boundsMax;
        TextureRef texture;
        bool hasTexture;
        bool transparent;
        int layer;
        float sortDepth;
        bool large; ///< floors, walls, terrain: drawn after the props, which then hide most of them
    };
    struct Environment {
        glm::vec3 ambientSky{0.0f}, ambientGround{0.0f};
        int fogMode = 0;
        glm::vec4 fog{0.0f};
        glm::vec3 fogColor{0.0f};
        const SkyLook* sky = nullptr;
        glm::vec3 towardSun{0.0f, 1.0f, 0.0f};
        int lightCount = 0;
        glm::vec3 lightDirs[4];
        glm::vec3 lightColors[4];
        Light* sun = nullptr;
        glm::vec3 rimColor{0.0f};
        int pointCount = 0;
        glm::vec4 pointPositions[kMaxPointLights]; ///< xyz position, w 1 / range squared
        glm::vec3 pointColors[kMaxPointLights];
        glm::vec4 grade{1.0f, 1.0f, 1.0f, 1.0f};    ///< exposure, saturation, contrast, bloom
        glm::vec3 tint{1.0f};
        glm::mat3 look{1.0f}; ///< saturation, contrast and tint folded together, with lookOffset
        glm::vec3 lookOffset{0.0f};
    };
    struct Shadow {
        bool on = false;
        bool blobs = false;
        glm::mat4 lightViewProj{1.0f};
        glm::mat4 lookup{1.0f};
        float texel = 0.0f;
        float normalBias = 0.0f;
        float strength = 0.0f;
        bool soft = false; ///< four more filtered taps per pixel
    };
    struct View {
        Camera* camera;
        glm::mat4 view, projection, viewProj;
        glm::vec3 eye, right, up, forward;
        glm::vec4 planes[6];
        glm::ivec4 viewport; ///< x, y, width, height in target pixels
        int cullingMask;
    };

    void collect(RenderStats& stats);
    /// Sky, fog, lights and grade of this frame; point lights are picked near `focus` (may be null).
    void prepareEnvironment(const Camera* focus);
    void setGradeUniforms(const ShaderProgram& program) const;
    void renderShadowMap(Camera* focus, RenderStats& stats);
    /// The light's view and box for `focus` (and this frame's texel and bias in shadowState_).
    glm::mat4 shadowBox(const Camera& focus, const Light& sun, int mapSize);
    /// The casters whose shadow can fall in the light's box, split into those at rest and those moving.
    void gatherCasters(std::vector<const Item*>& resting, std::vector<const Item*>& moving);
    /// Notes where `it` is this frame; true once it has kept still long enough to count as at rest.
    bool followMotion(const Item& it);
    /// The casters' depths into `map` (cleared first when `clear`): closed meshes in one draw, open ones in another.
    void drawCasters(RenderTarget& map, bool clear, const std::vector<const Item*>& casters,
                     const std::vector<const MeshData*>& lods, RenderStats& stats);
    /// Whether `d` is a closed surface (worked out once per mesh).
    bool closed(const MeshData& d);
    /// What a shadow map would be drawn from: `seed`, the map's size, the light's box, each caster's
    /// mesh (and level of detail, when given) and place.
    uint64_t shadowKey(uint64_t seed, const std::vector<const Item*>& casters,
                       const std::vector<const MeshData*>* lods) const;
    /// One camera into `framebuffer` (`targetSize` pixels); `depthSource` is the target whose depth
    /// texture blob shadows read, or nullptr when it has none.
    void drawCamera(Camera& camera, unsigned int framebuffer, RenderTarget* depthSource, glm::ivec2 targetSize,
                    bool isScreen, RenderStats& stats);
    void drawItems(const View& v, const std::vector<const Item*>& items, RenderStats& stats);
    void drawBlobs(const View& v, RenderTarget* target, RenderStats& stats);
    void drawSky(const View& v, RenderStats& stats);
    void drawParticles(const View& v, RenderStats& stats);
    void drawLines(const View& v, RenderStats& stats);
    /// The scene's picture (`source`, `size` pixels) onto `output`: edge smoothing and bloom as asked.
    void drawPost(unsigned int source, glm::ivec2 size, unsigned int output, glm::ivec2 outputSize, bool fxaa,
                  bool bloom, RenderStats& stats);
    bool visible(const View& v, const glm::vec3& min, const glm::vec3& max) const;
    /// Small opaque props merged into world-space vertices, one draw per texture; returns the items
    /// left for one draw each (big meshes, floors).
    std::vector<const Item*> drawBatched(const View& v, const std::vector<const Item*>& items, RenderStats& stats);
    void setFrameUniforms(const ShaderProgram& program, const View& v);
    /// The lit shader's "#define" lines for this frame's shadows, lights, lamps and fog.
    std::string litFeatures() const;
    /// Lamp slots of the shader variant for `lamps` lit lamps; the slots past them hold dark lamps.
    static int lampSlots(int lamps);
    static bool batchable(const Item& it);
    /// Level of detail for `it` seen by camera `c` on a viewport `viewportHeight` pixels tall, from the
    /// pixels it covers.
    static int lodFor(const Camera& c, float viewportHeight, const Item& it);
    void ensureQuadIndices(size_t quads);

    // Uniform locations of the lit-mesh program's per-object values, looked up once.
    struct MeshUniforms {
        int model, normalMatrix, uvTransform, color, emissive, flags;
    };

    Renderer& owner_;
    int maxSamples_ = 0;
    ShaderVariants lit_, litBatch_; ///< lit surfaces: one object each, and merged props
    ShaderVariants skies_, particles_;
    ShaderProgram shadow_, blob_, line_, bloom_, composite_;
    GpuMeshCache meshes_;
    TextureCache textures_;
    RenderTarget scene_, resolve_, bloomTarget_;
    RenderTarget restingMap_; ///< depths of the casters at rest
    RenderTarget shadowMap_;  ///< a copy of restingMap_ with the moving casters drawn on it
    const RenderTarget* shadowSource_ = &shadowMap_; ///< the one the lit surfaces read this frame
    std::map<std::string, std::unique_ptr<RenderTarget>> renderTextures_;
    unsigned int emptyArray_ = 0;
    unsigned int particleArray_ = 0, particleBuffer_ = 0;
    unsigned int lineArray_ = 0, lineBuffer_ = 0;
    unsigned int quadIndexBuffer_ = 0;
    unsigned int instanceBuffer_ = 0; ///< blob boxes: centre and size per caster
    std::vector<float> instances_;
    struct BatchVertex {
        float position[3];
        float normal[3];
        float uv[2];
        uint32_t material[2]; ///< bytes from the low end: colour rgb, receives shadows; emissive rgb, smoothness
    };
    unsigned int batchArray_ = 0, batchVertexBuffer_ = 0, batchIndexBuffer_ = 0;
    unsigned int shadowArray_ = 0, shadowVertexBuffer_ = 0, shadowIndexBuffer_ = 0;
    std::vector<BatchVertex> batchVertices_;
    /// One prop's mesh `d` merged into the batch buffers, less the triangles the view never shows.
    void appendMerged(const View& v, const Item& it, const struct MeshData& d, const BatchVertex& proto,
                      RenderStats& stats);
    std::vector<glm::vec3> worldCorners_; ///< the merging mesh's corners in the world
    std::vector<glm::vec4> clipCorners_;  ///< and in the view's clip space
    std::vector<uint32_t> slots_;         ///< and where each went in the batch, if it did
    bool cullTriangles_ = true;
    /// Binds a depth-only target for drawing: whole viewport, no blending or culling, depth written.
    void beginDepthPass(RenderTarget& target, unsigned int depthFunc);
    /// `from`'s depths into `to` (both shadow maps of one size), drawn rather than blitted.
    void copyDepth(const RenderTarget& from, RenderTarget& to, RenderStats& stats);
    ShaderProgram depthCopy_;
    unsigned int rawDepthSampler_ = 0;
    FlushPacer pacer_;
    std::vector<float> shadowPositions_;
    std::vector<uint32_t> batchIndices_;
    size_t quadIndexCount_ = 0;
    std::shared_ptr<const struct MeshData> cube_;
    std::unique_ptr<RenderSettings> defaults_;

    std::vector<Item> items_;
    Environment env_;
    Shadow shadowState_;
    // Keys of what each map holds; 0 when it holds nothing usable.
    uint64_t restingKey_ = 0, movingKey_ = 0;
    struct ShadowBox {
        bool set = false;
        glm::mat4 view{1.0f};
        float radius = 0.0f;
        glm::vec3 centre{0.0f}; ///< in the light's view
    };
    ShadowBox box_;
    struct Motion {
        glm::mat4 model{1.0f};
        const MeshData* data = nullptr;
        uint64_t revision = 0;
        int still = 0;       ///< frames since it last moved
        uint64_t seen = 0;   ///< the frame it was last among the casters
    };
    std::unordered_map<const MeshRenderer*, Motion> motion_;
    uint64_t frameNumber_ = 0;
    struct Closure {
        size_t positions = 0, indices = 0;
        bool closed = false;
    };
    std::unordered_map<const MeshData*, Closure> closed_;
    std::vector<uint32_t> scratchIndices_;
    std::vector<float> scratch_;
};

} // namespace engine
