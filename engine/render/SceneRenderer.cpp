/*
 * Draws one frame of the scene with OpenGL: render() is the entry point, and init() must have
 * succeeded on a current GL context before it. A frame runs in a fixed order: mesh renderers
 * become items_, settings and lights become env_, the main shadow caster fills shadowState_ and
 * the shadow maps, and then the cameras draw, those aimed at textures before those aimed at the
 * screen. The later steps read these shared members instead of taking them as arguments, so moving
 * a step ahead of the one that feeds it draws with last frame's data. Small opaque meshes are
 * merged on the CPU into shared buffers, larger or transparent ones are drawn one by one. The
 * screen picture goes straight to the output or through an inner target that is resolved, filtered
 * and scaled.
 */
#include "engine/render/SceneRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorGrade.h"
#include "engine/render/DebugLine.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shaders.h"
#include "engine/render/Skies.h"
#include "engine/render/TriangleCulling.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine {
namespace {

// Squares the channels as a gamma-2 decode would: 0.5 becomes 0.25 while 0 and 1 stay put. Alpha
// is dropped.
glm::vec3 squared(const glm::vec4& c) { return glm::vec3(c) * glm::vec3(c); }
glm::vec3 squared(const glm::vec3& c) { return c * c; }

// Physics hands RGB; a later RGBA form draws the same.
glm::vec4 rgba(const glm::vec3& c) { return glm::vec4(c, 1.0f); }
// The type of DebugLine::colour decides which of the two overloads drawLines calls; the attribute
// keeps the other from raising an unused-function warning.
[[maybe_unused]] glm::vec4 rgba(const glm::vec4& c) { return c; }

// The tone curve lifts mid-tones; this brings a neutral grade's mid grey back to what it was
// without one, so exposure 1 means "as lit".
constexpr float kBaseExposure = 0.7f;

// Feature strings are built by joining such pieces, so each ends in a newline: a preprocessor
// directive needs a line to itself.
const std::string kTexturedDefine = "#define TEXTURED 1\n";
const std::string kBatchedDefine = "#define BATCHED 1\n";

// A layer outside 0 to 31 has no bit in the mask and passes whatever the mask says; testing that
// first also keeps the shift within 32 bits. With mask 5 (binary 101), layers 0 and 2 pass and
// layer 1 does not. The cast makes a mask of -1 shift as plain bits.
bool onLayer(int mask, int layer) { return layer < 0 || layer > 31 || ((static_cast<unsigned>(mask) >> layer) & 1u); }

} // namespace

// No GL call is made here, so the object may exist before a context does. defaults_ is what
// prepareEnvironment reads while the owner has no settings of its own.
SceneRenderer::SceneRenderer(Renderer& owner) : owner_(owner), defaults_(std::make_unique<RenderSettings>()) {}
// The vertex arrays and buffers are held as plain integers, which destruction does not hand back
// to GL: release() has to run first, while the context is still current.
SceneRenderer::~SceneRenderer() = default;

// Sets up the shaders and then the vertex arrays and buffers, whose layouts have to match what the
// draw methods write later. On false the GL objects further down have not been created, and
// render() must not be called.
bool SceneRenderer::init(bool gles, std::string& error) {
    // The lit surfaces' variants are built as frames need them; the one with every feature is built
    // now, so a shader that does not build shows at start-up.
    lit_.setup("mesh", shaders::kMeshVertex, shaders::kMeshFragment, gles);
    skies_.setup("sky", shaders::kSkyVertex, shaders::kSkyFragment, gles);
    particles_.setup("particle", shaders::kParticleVertex, shaders::kParticleFragment, gles);
    litBatch_.setup("batch", shaders::kBatchVertex, shaders::kMeshFragment, gles);
    // LIGHTS 4 is the cap prepareEnvironment puts on directional lights and FOG_MODE 3 the highest
    // mode it sets, so this text switches on the heaviest path of the lit shader.
    const std::string everything =
        "#define SHADOWS 1\n#define SOFT_SHADOWS 1\n#define LIGHTS 4\n#define POINT_LIGHTS 4\n#define FOG_MODE 3\n";
    // The chain stops at the first program that does not build, so error is left as that build set
    // it and no later build can overwrite it.
    if (!lit_.prebuild(kTexturedDefine + everything, error) ||
        !litBatch_.prebuild(kBatchedDefine + kTexturedDefine + everything, error) ||
        !skies_.prebuild("#define STARS 1\n#define CLOUDS 1\n", error) || !particles_.prebuild(kTexturedDefine, error) ||
        !shadow_.build("shadow", shaders::kShadowBatchVertex, shaders::kShadowFragment, gles, error) ||

        !blob_.build("blob", shaders::kBlobVertex, shaders::kBlobFragment, gles, error) ||
        !depthCopy_.build("depth copy", shaders::kPostVertex, shaders::kDepthCopyFragment, gles, error) ||

        !line_.build("line", shaders::kLineVertex, shaders::kLineFragment, gles, error) ||
        !bloom_.build("bloom", shaders::kPostVertex, shaders::kBloomFragment, gles, error) ||
        !composite_.build("composite", shaders::kPostVertex, shaders::kCompositeFragment, gles, error))
        return false;
    // render() caps the quality level's sample count with this, since asking a driver for more
    // samples than it supports is a GL error.
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    // The pacer is set up from the driver's renderer name. Whether it is enabled then decides in
    // drawBatched if long draws are cut into pieces.
    pacer_.configure(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // Core profile GL refuses to draw without a vertex array bound, even when the shader reads no
    // attributes. This one, with nothing enabled, serves the three-vertex full-screen draws.
    glGenVertexArrays(1, &emptyArray_);
    // The copy reads the depths themselves, not the comparison the shadow maps are set up for.
    glGenSamplers(1, &rawDepthSampler_);
    // A sampler object overrides the parameters of whatever texture sits on its unit, so copyDepth
    // can read raw depths without changing the shadow map's own comparison setup. Nearest
    // filtering keeps the copy texel for texel.
    glSamplerParameteri(rawDepthSampler_, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glSamplerParameteri(rawDepthSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(rawDepthSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // This buffer has no vertex array of its own: drawBlobs attaches it to the cube mesh's array.
    glGenBuffers(1, &instanceBuffer_);

    glGenVertexArrays(1, &particleArray_);
    glBindVertexArray(particleArray_);
    glGenBuffers(1, &particleBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glGenBuffers(1, &quadIndexBuffer_);
    // The index buffer binding is stored in the bound vertex array, so binding it here lets later
    // draws get it back from particleArray_ alone. The array buffer is different: it is captured
    // by each glVertexAttribPointer call.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
    // Nine floats per corner: position (3), uv (2) and colour (4). drawParticles writes them in
    // this order, so the two have to change together.
    const GLsizei pstride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(5 * sizeof(float)));

    glGenVertexArrays(1, &batchArray_);
    glBindVertexArray(batchArray_);
    glGenBuffers(1, &batchVertexBuffer_);
    glGenBuffers(1, &batchIndexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, batchVertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIndexBuffer_);
    // Offsets are taken from the struct itself, so reordering the fields of BatchVertex keeps this
    // layout right; changing a field's type or size still needs an edit here.
    const GLsizei bstride = sizeof(BatchVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, bstride, reinterpret_cast<void*>(offsetof(BatchVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, bstride, reinterpret_cast<void*>(offsetof(BatchVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, bstride, reinterpret_cast<void*>(offsetof(BatchVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribIPointer(3, 2, GL_UNSIGNED_INT, bstride, reinterpret_cast<void*>(offsetof(BatchVertex, material)));

    glGenVertexArrays(1, &shadowArray_);
    glBindVertexArray(shadowArray_);
    glGenBuffers(1, &shadowVertexBuffer_);
    glGenBuffers(1, &shadowIndexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, shadowVertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, shadowIndexBuffer_);
    glEnableVertexAttribArray(0);
    // Position only, tightly packed at 12 bytes: drawCasters has already moved the vertices to
    // world space, and a depth pass needs nothing else.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), reinterpret_cast<void*>(0));

    glGenVertexArrays(1, &lineArray_);
    glBindVertexArray(lineArray_);
    glGenBuffers(1, &lineBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    // Seven floats per end point, position (3) then RGBA (4), the order in which drawLines fills
    // scratch_.
    const GLsizei lstride = 7 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, lstride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, lstride, reinterpret_cast<void*>(3 * sizeof(float)));
    // Leaves no array bound, so that a later index buffer binding made elsewhere cannot land in
    // lineArray_.
    glBindVertexArray(0);

    // The box that drawBlobs stretches over the ground under each prop in place of a shadow map.
    cube_ = std::make_shared<const MeshData>(Primitives::box());
    return true;
}

// Frees the GL objects and drops the CPU caches that describe their contents. It needs the context
// current. Names are zeroed as they go, so a second call does not delete them again.
void SceneRenderer::release() {
    lit_.release();
    litBatch_.release();
    skies_.release();
    particles_.release();
    for (ShaderProgram* p : {&shadow_, &blob_, &depthCopy_, &line_, &bloom_, &composite_})
        p->release();
    if (rawDepthSampler_) glDeleteSamplers(1, &rawDepthSampler_), rawDepthSampler_ = 0;
    meshes_.release();
    textures_.release();
    scene_.release();
    resolve_.release();
    shadowMap_.release();
    restingMap_.release();
    // shadowKey does not return zero, so zeroed keys match nothing and both maps are drawn afresh.
    // Left as they were, an unchanged scene would skip the drawing and sample empty new maps.
    restingKey_ = movingKey_ = 0;
    box_ = {};
    motion_.clear();
    closed_.clear();
    bloomTarget_.release();
    for (auto& [name, rt] : renderTextures_) rt->release();
    renderTextures_.clear();
    for (unsigned int* a : {&emptyArray_, &particleArray_, &lineArray_, &batchArray_, &shadowArray_})
        if (*a) glDeleteVertexArrays(1, a), *a = 0;
    for (unsigned int* b : {&particleBuffer_, &lineBuffer_, &quadIndexBuffer_, &instanceBuffer_, &batchVertexBuffer_,
                            &batchIndexBuffer_, &shadowVertexBuffer_, &shadowIndexBuffer_})
        if (*b) glDeleteBuffers(1, b), *b = 0;
    // This count has to fall with the buffer: if it stayed, ensureQuadIndices would believe the
    // indices were already uploaded and leave a new buffer empty.
    quadIndexCount_ = 0;
    // Items hold raw pointers to renderers and mesh data, which may not outlive this call.
    items_.clear();
}

// Resolves a material's texture name. "rt:mirror" looks up the render texture "mirror", other
// names go to the image cache. A render texture that no camera has made yet gives plain white and
// one warning. collect() asks before the cameras draw, so a surface shows white on the very frame
// in which its render texture is first created.
TextureRef SceneRenderer::texture(const std::string& name) {
    if (name.rfind("rt:", 0) == 0) {
        auto it = renderTextures_.find(name.substr(3));
        if (it != renderTextures_.end() && it->second->colorTexture())
            return {it->second->colorTexture(), it->second->width(), it->second->height(), true};
        Log::warningOnce("rt-missing:" + name, "Render texture '" + name + "' has no camera drawing into it (yet)");
        return textures_.white();
    }
    return textures_.image(name);
}

// Grows the shared quad indices and never shrinks them. The new size is at least double the old:
// holding 100 quads, a request for 120 makes 200 and a request for 500 makes 500, so slowly rising
// particle counts do not upload each frame. The caller must have particleArray_ bound, as the
// index binding below goes into whichever vertex array is current.
void SceneRenderer::ensureQuadIndices(size_t quads) {
    if (quads <= quadIndexCount_) return;
    quadIndexCount_ = std::max(quads, quadIndexCount_ * 2);
    std::vector<uint32_t> indices;
    indices.reserve(quadIndexCount_ * 6);
    for (uint32_t i = 0; i < quadIndexCount_; ++i) {
        const uint32_t b = i * 4;
        // Two triangles share the diagonal from the first to the third corner: quad 2 owns
        // vertices 8 to 11 and gives 8, 9, 10 and 8, 10, 11. drawParticles has to emit its corners
        // in order around the quad for this to hold.
        indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
}

namespace {
constexpr size_t kBlobInstanceFloats = 6; // centre, size
// Meshes up to this many vertices are merged into batches; bigger ones are cheaper drawn on their own.
constexpr size_t kBatchVertexLimit = 4096;

// Clamps before scaling, so values above 1, such as a strong emissive colour, saturate at 255
// instead of spilling into the neighbouring byte of the packed word. 0.5 gives 127.5, which rounds
// to 128.
uint32_t unorm8(float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
// The first argument lands in the lowest byte: (1, 0, 0, 1) packs to 0xFF0000FF. The shader has to
// unpack in the same order.
uint32_t packBytes(float a, float b, float c, float d) {
    return unorm8(a) | unorm8(b) << 8 | unorm8(c) << 16 | unorm8(d) << 24;
}
} // namespace

// Returns level 0 (finest) to 2 from the projected size. With a 90 degree field of view and 1080
// pixels of height the focal length is 540, so a radius of 1 at distance 10 covers 54 pixels and
// gets level 1, and at distance 30 it covers 18 and gets level 2. The height is a parameter
// because cameras differ: the same item may get different levels in one frame.
int SceneRenderer::lodFor(const Camera& c, float viewportHeight, const Item& it) {
    // The bounding sphere's radius in pixels on the viewport decides.
    const float radius = 0.5f * glm::length(it.boundsMax - it.boundsMin);
    float pixels;
    if (c.orthographic) {
        // orthographicSize acts as half the view's height, so size 5 on 1000 pixels turns a radius
        // of 1 into 100 pixels. The floor of 0.001 avoids a division by zero.
        pixels = radius / std::max(c.orthographicSize, 1e-3f) * 0.5f * viewportHeight;
    } else {
        const glm::vec3 mid = 0.5f * (it.boundsMin + it.boundsMax);
        // Distance is measured along the view direction, not straight to the object. Raising it to
        // the near plane keeps it positive for objects beside or behind the camera, which then
        // simply count as large.
        const float distance = std::max(glm::dot(mid - c.transform().position(), glm::normalize(c.transform().forward())),
                                        c.nearClipPlane);
        // Keeping the angle between 1 and 179 degrees stops the tangent from reaching zero or
        // running off to infinity.
        const float focal =
            0.5f * viewportHeight / std::tan(glm::radians(std::clamp(c.fieldOfView, 1.0f, 179.0f)) * 0.5f);
        pixels = radius / distance * focal;
    }
    return pixels > 64.0f ? 0 : pixels > 24.0f ? 1 : 2;
}

// Decides whether an item is merged or drawn alone. collect, drawBatched and the sort in
// drawCamera must agree on the answer, because an item that is batchable carries a null mesh
// pointer. The vertex count is that of the full mesh, not of the level of detail that ends up
// drawn, so the answer holds for every camera.
bool SceneRenderer::batchable(const Item& it) {
    return !it.large && !it.transparent && it.data->vertexCount() <= kBatchVertexLimit;
}

// Rebuilds items_ for the frame. Later steps keep pointers to its elements, so nothing may be
// added after this returns. The items in turn point into renderers and their mesh data, which have
// to stay alive and unmoved until the frame is drawn. Renderers with no mesh or no indices are
// left out.
void SceneRenderer::collect(RenderStats& stats) {
    items_.clear();
    for (MeshRenderer* r : owner_.meshRenderers()) {
        std::shared_ptr<const MeshData> data = r->sharedMeshData();
        if (!data || data->indices.empty()) continue;
        Item it{};
        it.renderer = r;
        it.data = data.get();
        it.model = r->transform().localToWorldMatrix();
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale:
        // stretching x by 2 has to shrink a normal's x by half, which the model matrix itself
        // would get wrong.
        it.normalMatrix = glm::inverseTranspose(glm::mat3(it.model));
        r->worldBounds(it.model, it.boundsMin, it.boundsMax);
        it.hasTexture = !r->material.texture.empty();
        it.texture = it.hasTexture ? texture(r->material.texture) : textures_.white();
        it.transparent = r->material.isTransparent();
        // Measured on the diagonal of the world bounds. Large items are not merged, are drawn
        // after the props so that those can hide parts of them, and may be dropped as shadow
        // casters if they are flat. This and the transparent flag must be set before batchable()
        // is asked below.
        it.large = glm::length(it.boundsMax - it.boundsMin) > 20.0f;
        it.layer = r->gameObject().layer();
        // Merged props are drawn from their vertices on the CPU: only the others need GL's copy (a
        // skinned body's changes every frame it moves).
        it.mesh = batchable(it) ? nullptr : &meshes_.get(data, r->meshRevision());
        items_.push_back(it);
    }
    stats.renderers = static_cast<int>(items_.size());
}

// Turns settings, lights and colour grade into the numbers the shaders take. Everything is built
// in a local value and stored in env_ at the end. There is one environment per frame, chosen for
// the focus camera, and the other cameras draw with the same lamps. A null focus measures from the
// origin and lets lamps through unculled.
void SceneRenderer::prepareEnvironment(const Camera* focus) {
    const RenderSettings& s = owner_.settings() ? *owner_.settings() : *defaults_;
    Environment e;
    e.sky = &Skies::get(s.skyboxIndex());
    const float ambient = std::max(s.ambientIntensity, 0.0f);
    if (s.ambientMode == RenderSettings::AmbientMode::Sky) {
        e.ambientSky = squared(e.sky->ambientSky) * ambient;
        e.ambientGround = squared(e.sky->ambientGround) * ambient;
    } else {
        e.ambientSky = squared(s.ambientColor) * ambient;
        // With a flat ambient colour the light from below is 60 per cent of that from above: a
        // channel of 0.5 at intensity 1 gives 0.25 from the sky and 0.15 from the ground.
        e.ambientGround = e.ambientSky * 0.6f;
    }
    // These numbers become the FOG_MODE define in litFeatures: 0 for none, 1 linear, 2
    // exponential, 3 for whatever other mode is set.
    e.fogMode = !s.fog ? 0 : s.fogMode == RenderSettings::FogMode::Linear ? 1
                         : s.fogMode == RenderSettings::FogMode::Exponential ? 2 : 3;
    e.fog = {static_cast<float>(e.fogMode), std::max(s.fogDensity, 0.0f), s.fogStart, s.fogEnd};
    e.fogColor = s.fogColorFromSky ? e.sky->horizon : glm::vec3(s.fogColor);
    std::vector<std::pair<float, const Light*>> points;
    const glm::vec3 eye = focus ? focus->transform().position() : glm::vec3(0.0f);
    // Each lamp costs every lit pixel a little: only those whose reach the focus camera sees, and
    // none under a sky that leaves lamps dark.
    glm::vec4 planes[6];
    if (focus) {
        const glm::mat4 vp = focus->projectionMatrix() * focus->viewMatrix();
        for (int i = 0; i < 3; ++i) {
            // Clip space keeps points with -w <= x <= w, and likewise for y and z, so the sum and
            // the difference of the matrix's last row and row i are the two planes for that axis,
            // positive inside. glm stores columns first, hence the row is gathered across vp[0] to
            // vp[3].
            const glm::vec4 row(vp[0][i], vp[1][i], vp[2][i], vp[3][i]), last(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
            planes[i * 2] = last + row;
            planes[i * 2 + 1] = last - row;
        }
    }
    // Tests a lamp's sphere of reach against the six planes. They are not normalised, so the
    // radius is scaled by the normal's length to be comparable. Without a focus the planes are
    // unset, and the early return keeps them from being read.
    const auto seen = [&](const glm::vec3& centre, float radius) {
        if (!focus) return true;
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius * glm::length(glm::vec3(p))) return false;
        return true;
    };
    for (Light* l : owner_.lights()) {
        // Lights that are switched off by intensity take no slot and cannot become the sun.
        if (l->intensity <= 0.0f) continue;
        if (l->type == Light::Type::Point) {
            const glm::vec3 at = l->transform().position();
            // The range test also guards the division by its square further down.
            if (l->range > 0.0f && e.sky->lamps > 0.0f && seen(at, l->range))
                points.emplace_back(glm::length(at - eye) - l->range, l);
            continue;
        }
        // Goes on to the next light instead of leaving the loop, since point lights may still
        // follow a fifth directional one.
        if (e.lightCount == 4) continue;
        // The first directional light with positive intensity, in the owner's order, is the one
        // that casts shadows. It also lands in slot 0, which the rim colour below relies on.
        if (!e.sun) e.sun = l;
        // Stored pointing from the surface towards the light, the opposite of the direction the
        // light shines.
        e.lightDirs[e.lightCount] = -l->direction();
        e.lightColors[e.lightCount] = squared(l->color) * l->intensity;
        ++e.lightCount;
    }
    // Lamps whose reach comes nearest the camera light the frame; the rest are too far to matter.
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [score, l] : points) {
        if (e.pointCount == kMaxPointLights) break;
        // The fourth component carries the inverse square of the range, so range 10 gives 0.01 and
        // the shader is spared a division per lamp.
        e.pointPositions[e.pointCount] = glm::vec4(l->transform().position(), 1.0f / (l->range * l->range));
        e.pointColors[e.pointCount] = squared(l->color) * (l->intensity * e.sky->lamps);
        ++e.pointCount;
    }
    // Dark lamps fill the variant's spare slots (see lampSlots): no colour, so they add nothing.
    for (int i = e.pointCount; i < kMaxPointLights; ++i) {
        e.pointPositions[i] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        e.pointColors[i] = glm::vec3(0.0f);
    }
    // Without a directional light the sky still needs somewhere to place its sun, so the sky's own
    // default direction is used.
    e.towardSun = e.sun ? -e.sun->direction() : glm::normalize(e.sky->defaultSunDirection);
    // The rim takes the sky's colour, warmed a little by the key light, and fades with the ambient.
    e.rimColor = 0.35f * e.ambientSky + (e.sun ? 0.12f * e.lightColors[0] : glm::vec3(0.0f));
    if (const ColorGrade* g = owner_.grade()) {
        const ColorGrade::Values gv = g->values();
        // The vector holds exposure, saturation, contrast and bloom in x, y, z and w. Exposure is
        // folded into x alone; w is read by render() and drawPost.
        e.grade = {gv.exposure * kBaseExposure, gv.saturation, gv.contrast, gv.bloom};
        e.tint = gv.tint;
    } else {
        // The other components keep the starting values Environment gives them.
        e.grade.x = kBaseExposure;
    }
    e.grade.x *= e.sky->exposure;
    // Saturation (a mix with the grey of the colour), contrast round mid grey, then tint, as one
    // matrix and offset: look(c) = tint * ((mix(grey, c, saturation) - 0.5) * contrast + 0.5).
    const glm::vec3 toGrey(0.299f, 0.587f, 0.114f);
    // The grey weights sum to 1, so changing saturation leaves greys where they are. With
    // saturation 1, contrast 1 and a white tint the matrix is the identity and the offset zero.
    // With contrast 1.2 the offset is -0.1, and mid grey stays put: 0.5 * 1.2 - 0.1 = 0.5.
    const float saturation = e.grade.y, contrast = e.grade.z;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            e.look[col][row] =
                e.tint[row] * contrast * ((1.0f - saturation) * toGrey[col] + (row == col ? saturation : 0.0f));
    e.lookOffset = e.tint * (0.5f * (1.0f - contrast));
    env_ = e;
}

namespace {
// A caster that has not moved (nor changed its vertices) for this many frames goes into the cached
// map of things at rest; a thrown toy settling for a frame or two stays with the moving ones.
constexpr int kFramesToRest = 20;
// The light's box keeps its place while the camera's wanted box stays within this share of its
// radius of it, so the map of things at rest survives a walk; the box grows by as much, so what the
// camera sees stays inside it.
constexpr float kBoxSlack = 0.125f;
// Casters up-light of the box (tall walls, trees) still cast into it.
constexpr float kReachBack = 120.0f;

// FNV-1a, over the bytes that decide a map's depths.
struct KeyHash {
    uint64_t h = 1469598103934665603ull;
    // Mixes raw bytes in the order given, so the same casters in another order give another key.
    // Callers pass floats, integers and pointers without padding between them: stray padding bytes
    // would make equal inputs hash differently.
    void mix(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    }
    // Zero stands for "no map drawn yet".
    uint64_t value() const { return h == 0 ? 1 : h; }
};

// True when every edge of the mesh, corners joined by position (uv seams split vertices), borders
// exactly two triangles: its faces turned from the light then always lie behind others and can be
// skipped in a depth pass without changing a single depth.
bool closedSurface(const MeshData& d) {
    // Vertices are joined by a hash of their position's exact bytes, so corners that differ by the
    // smallest rounding count as separate. A box with 24 vertices, split for its face normals,
    // welds down to 8 corners.
    std::unordered_map<uint64_t, uint32_t> welded;
    std::vector<uint32_t> corner(d.positions.size());
    for (size_t i = 0; i < d.positions.size(); ++i) {
        KeyHash k;
        k.mix(&d.positions[i], sizeof(glm::vec3));
        // The map's size is read before the insertion, so a new position gets the next free number
        // while a known one keeps the number it has.
        corner[i] = welded.try_emplace(k.value(), static_cast<uint32_t>(welded.size())).first->second;
    }
    std::unordered_map<uint64_t, int> edges;
    for (size_t t = 0; t + 2 < d.indices.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
            const uint32_t a = d.indices[t + e], b = d.indices[t + (e + 1) % 3];
            // A mesh with a bad index is reported as open, the careful answer: it is then drawn
            // with both sides.
            if (a >= corner.size() || b >= corner.size()) return false;
            const uint64_t lo = std::min(corner[a], corner[b]), hi = std::max(corner[a], corner[b]);
            // An edge whose two ends weld into one corner has no length, as at the collapsed tip
            // of a cone, and would spoil the count.
            if (lo == hi) continue;
            // The smaller corner number goes into the upper half, so neighbours that walk an edge
            // in opposite directions count on the same key: 3 to 7 and 7 to 3 both give 3 << 32 |
            // 7.
            ++edges[lo << 32 | hi];
        }
    }
    // A count of 1 is an open rim and a count above 2 a place where several surfaces meet. In the
    // welded box, its 12 edges and 6 face diagonals are each counted twice. A mesh without usable
    // edges counts as open.
    return !edges.empty() && std::all_of(edges.begin(), edges.end(), [](const auto& e) { return e.second == 2; });
}
} // namespace

// Checking a mesh walks all its triangles, so the answer is kept per address until release().
// Vertices moved in place leave the sizes alone, so a skinned body keeps the answer found the
// first time.
bool SceneRenderer::closed(const MeshData& d) {
    auto [entry, added] = closed_.try_emplace(&d);
    // An address used again by another mesh shows in its sizes.
    if (added || entry->second.indices != d.indices.size() || entry->second.positions != d.positions.size())
        entry->second = {d.positions.size(), d.indices.size(), closedSurface(d)};
    return entry->second.closed;
}

// Returns the matrix from world to the light's clip space, and on the way sets the texel size and
// normal bias in shadowState_, so that state must be reset before this call and not after. box_
// carries the placement from frame to frame. For a shadow distance of 100 the wanted radius is 55,
// the slack 6.875 and the final radius 61.875, centred 45 units ahead of the camera.
glm::mat4 SceneRenderer::shadowBox(const Camera& focus, const Light& sun, int mapSize) {
    // One box around what the focus camera sees nearby, turned to the light. It moves only when the
    // camera's wanted box drifts past the slack, and then to whole texels, so shadow edges neither
    // crawl nor swim while the camera moves.
    const QualityLevel& q = QualitySettings::current();
    const float distance = std::min(q.shadowDistance, focus.farClipPlane);
    const float wanted = distance * 0.55f;
    const float slack = wanted * kBoxSlack;
    const float radius = wanted + slack;
    const glm::vec3 centre = focus.transform().position() + glm::normalize(focus.transform().forward()) * (distance * 0.45f);
    const glm::vec3 dir = sun.direction();
    // lookAt needs an up vector that is not parallel to the view direction. For a light shining
    // almost straight down or up, z takes over from y.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The eye sits at the origin, so this is a pure rotation. The box's position enters through
    // the bounds given to ortho, which lets the centre move without changing the view.
    const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), dir, up);
    const float texel = 2.0f * radius / static_cast<float>(mapSize);
    const glm::vec3 c = glm::vec3(view * glm::vec4(centre, 1.0f));
    const glm::vec3 drift = glm::abs(c - box_.centre);
    // The box is placed again when the light turns, when the radius changes with quality or far
    // plane, or when the drift passes the slack on any one axis. Until then the matrix is bit for
    // bit the same, which is what lets shadowKey find the resting map unchanged.
    if (!box_.set || box_.view != view || box_.radius != radius || std::max({drift.x, drift.y, drift.z}) > slack) {
        // Only x and y are rounded down to whole texels, as those decide where texel borders fall
        // on the ground. Moving along z merely slides the depth range.
        box_ = {true, view, radius, glm::vec3(std::floor(c.x / texel) * texel, std::floor(c.y / texel) * texel, c.z)};
    }
    const glm::vec3& b = box_.centre;
    shadowState_.texel = 1.0f / static_cast<float>(mapSize);
    // In world units, one and a half shadow texels; texel in the line above is in texture
    // coordinates instead.
    shadowState_.normalBias = texel * 1.5f;
    // The light looks down its negative z axis, so depths are negated: with centre z at -10 and
    // radius 60, near is 10 - 60 - 120 = -170 and far is 70. A negative near distance is allowed
    // in an orthographic projection.
    return glm::ortho(b.x - radius, b.x + radius, b.y - radius, b.y + radius, -b.z - radius - kReachBack, -b.z + radius) *
           view;
}

// Sorts the casters inside the light's box into those at rest and those moving. It reads box_, so
// shadowBox must have run this frame. The lists point into items_.
void SceneRenderer::gatherCasters(std::vector<const Item*>& resting, std::vector<const Item*>& moving) {
    // Every caster's motion is followed, in the box or not, so one walking into the box arrives with
    // its history.
    ++frameNumber_;
    const glm::mat4& view = box_.view;
    const glm::vec3& c = box_.centre;
    const float radius = box_.radius;
    for (const Item& it : items_) {
        if (it.transparent || !it.renderer->castShadows) continue;
        // Floors and ground slabs only shade what lies under them: filling the whole map with their
        // depth cost more than any other caster.
        if (it.large && it.boundsMax.y - it.boundsMin.y < 0.6f) continue;
        // Asked before the culling below, so the count of still frames goes on for casters outside
        // the box too.
        const bool atRest = followMotion(it);
        // Cull against the box in light space with the object's bounding sphere.
        const glm::vec3 mid = 0.5f * (it.boundsMin + it.boundsMax);
        const float r = glm::length(0.5f * (it.boundsMax - it.boundsMin));
        const glm::vec3 p = glm::vec3(view * glm::vec4(mid, 1.0f));
        // The sphere has to overlap the box on every axis. Towards the light the limit reaches
        // further back, matching the near plane set in shadowBox; a mismatch would either drop
        // casters the map has room for or send ones that get clipped.
        if (std::abs(p.x - c.x) > radius + r || std::abs(p.y - c.y) > radius + r || -p.z > -c.z + radius + r ||
            -p.z < -c.z - radius - kReachBack - r)
            continue;
        (atRest ? resting : moving).push_back(&it);
    }
    // Casters gone from the scene are forgotten; an address used again starts out moving.
    if (motion_.size() > items_.size())
        std::erase_if(motion_, [this](const auto& entry) { return entry.second.seen != frameNumber_; });
}

// True once a caster has kept its matrix, mesh and revision for kFramesToRest frames in a row. A
// new entry goes through the reset branch, so it starts at zero and first counts as resting 20
// calls later. Any change sends it back to the moving list at once, which also changes the resting
// map's key.
bool SceneRenderer::followMotion(const Item& it) {
    auto [entry, added] = motion_.try_emplace(it.renderer);
    Motion& m = entry->second;
    const uint64_t revision = it.renderer->meshRevision();
    // A skinned body changes its vertices in place, so its revision counts as a move.
    if (added || m.model != it.model || m.data != it.data || m.revision != revision) {
        m.model = it.model;
        m.data = it.data;
        m.revision = revision;
        m.still = 0;
    } else if (m.still < kFramesToRest) {
        ++m.still;
    }
    // Marks the entry as alive this frame; gatherCasters sweeps out those whose mark is old.
    m.seen = frameNumber_;
    return m.still >= kFramesToRest;
}

// Settles how this frame is shadowed: not at all, with blobs under the props, or with a depth map.
// It leaves the decision in shadowState_ and the map to sample in shadowSource_, which
// setFrameUniforms and litFeatures read for each camera. It needs env_ and items_ from the earlier
// steps.
void SceneRenderer::renderShadowMap(Camera* focus, RenderStats& stats) {
    const QualityLevel& q = QualitySettings::current();
    // Reset first, so that each early return below leaves shadows off.
    shadowState_ = {};
    // setFrameUniforms follows this pointer whether shadows are on or not, so it is given a target
    // before any return.
    shadowSource_ = &shadowMap_;
    // The lit shader's shadow sampler always needs a depth texture behind it, used or not.
    if (!shadowMap_.valid()) shadowMap_.ensure(1, 1, 0, RenderTarget::Kind::ShadowDepth);
    Light* sun = env_.sun;
    if (!sun || !sun->shadows || sun->shadowStrength <= 0.0f) return;
    // Levels without a shadow map ask for blobs. These need the depth of the drawn scene, so
    // render() then avoids drawing straight into the output.
    if (!q.shadowMap) {
        shadowState_.blobs = true;
        shadowState_.strength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
        return;
    }
    if (!focus) return;
    if (!restingMap_.ensure(q.shadowMapSize, q.shadowMapSize, 0, RenderTarget::Kind::ShadowDepth)) {
        Log::errorOnce("shadow-map", "The shadow map cannot be made on this GPU; drawing without shadows");
        return;
    }
    // Set only now that the map exists: the flag chooses the shader variants that sample it.
    shadowState_.on = true;
    shadowState_.lightViewProj = shadowBox(*focus, *sun, q.shadowMapSize);
    // Scales by a half and shifts by a half, so clip coordinates from -1 to 1 become texture
    // coordinates and depths from 0 to 1: -1 gives 0 and 1 gives 1.
    const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    shadowState_.lookup = bias * shadowState_.lightViewProj;
    shadowState_.strength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
    shadowState_.soft = q.softShadows;

    std::vector<const Item*> resting, moving;
    gatherCasters(resting, moving);
    stats.shadowCasters += static_cast<int>(resting.size() + moving.size());
    // Shadows are soft and small: each caster at a level coarser than the object itself is drawn at.
    const float focusHeight = static_cast<float>(focus->pixelRect().w);
    // The result runs parallel to the casters, entry k belonging to caster k, as drawCasters and
    // shadowKey expect. An object seen at level 0 casts with level 1; level 2 stays at 2.
    const auto lodsOf = [&](const std::vector<const Item*>& casters) {
        std::vector<const MeshData*> lods;
        lods.reserve(casters.size());
        for (const Item* it : casters)
            lods.push_back(it->renderer->meshLod(std::min(lodFor(*focus, focusHeight, *it) + 1, 2)));
        return lods;
    };
    // Things at rest go into a map of their own, drawn again only when the light's box or one of them
    // changes (its level of detail is the one it had then); those that move are drawn each frame onto
    // a copy of it. A scene wholly at rest costs no shadow pass at all.
    const uint64_t restingKey = shadowKey(1, resting, nullptr);
    if (restingKey != restingKey_) {
        restingKey_ = restingKey;
        // shadowMap_ still holds a copy of the old resting depths, so its key is dropped with
        // them.
        movingKey_ = 0;
        drawCasters(restingMap_, true, resting, lodsOf(resting), stats);
    }
    shadowSource_ = &restingMap_;
    // With nothing moving, the resting map is sampled as it is and no copy is made.
    if (moving.empty()) return;
    const std::vector<const MeshData*> lods = lodsOf(moving);
    // Seeded with the resting key, so a change among resting casters also invalidates the combined
    // map. The levels of detail are part of this key, as a moving caster is redrawn whenever its
    // level changes.
    const uint64_t movingKey = shadowKey(restingKey, moving, &lods);
    shadowSource_ = &shadowMap_;
    // The combined map from an earlier frame is still right, and shadowSource_ already points at
    // it.
    if (movingKey == movingKey_) return;
    if (!shadowMap_.ensure(q.shadowMapSize, q.shadowMapSize, 0, RenderTarget::Kind::ShadowDepth)) {
        // Without the second map the moving casters lose their shadows, while those at rest keep
        // theirs. movingKey_ is not recorded, so the next frame tries again.
        shadowSource_ = &restingMap_;
        return;
    }
    movingKey_ = movingKey;
    // The copy has to come first and the casters after it without a clear, or the resting depths
    // would be lost.
    copyDepth(restingMap_, shadowMap_, stats);
    drawCasters(shadowMap_, false, moving, lods, stats);
}

// Puts GL into a known state for filling a depth map. The scissor is switched off and depth writes
// on because glClear obeys both, and the previous frame may have left either set. Callers restore
// what they need changed afterwards.
void SceneRenderer::beginDepthPass(RenderTarget& target, unsigned int depthFunc) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
    glViewport(0, 0, target.width(), target.height());
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(depthFunc);
    glDepthMask(GL_TRUE);
}

// Redraws the source's depths into the target with one full-screen triangle. Both maps must have
// the same size for the copy to be exact; renderShadowMap makes them so.
void SceneRenderer::copyDepth(const RenderTarget& from, RenderTarget& to, RenderStats& stats) {
    // Depth testing must be on for depths to be written at all; ALWAYS lets every texel through.
    beginDepthPass(to, GL_ALWAYS);
    depthCopy_.use();
    glUniform1i(depthCopy_.location("uDepth"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, from.depthTexture());
    glBindSampler(0, rawDepthSampler_);
    glBindVertexArray(emptyArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // A sampler left on unit 0 would go on overriding the filtering of every texture bound there
    // afterwards.
    glBindSampler(0, 0);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    ++stats.drawCalls;
}

// Merges the casters into one buffer and draws it in at most two calls. With clear set the map
// starts empty, otherwise the triangles are tested against the depths already there. lods must
// have an entry for each caster, in the same order, and shadowState_.lightViewProj must be set.
void SceneRenderer::drawCasters(RenderTarget& map, bool clear, const std::vector<const Item*>& casters,
                                const std::vector<const MeshData*>& lods, RenderStats& stats) {
    beginDepthPass(map, GL_LESS);
    if (clear) glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the written depths away from the light, more on steep slopes, so that a lit surface
    // does not shadow itself through rounding.
    glPolygonOffset(1.5f, 3.0f);
    shadow_.use();
    glUniformMatrix4fv(shadow_.location("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(shadowState_.lightViewProj));
    // Depth only: every caster's triangles in world space in one buffer, closed meshes first and
    // drawn with their far sides culled, then the open ones (planes, cloth) with both sides.
    shadowPositions_.clear();
    // drawBatched uses this same vector for its own merging. That works because each fills it from
    // empty and uploads it before the other runs.
    batchIndices_.clear();
    scratchIndices_.clear();
    for (size_t k = 0; k < casters.size(); ++k) {
        const Item* it = casters[k];
        const MeshData& d = *lods[k];
        // The number of vertices already stored. After a first mesh of 24 vertices, index 5 of the
        // second becomes 29.
        const uint32_t base = static_cast<uint32_t>(shadowPositions_.size() / 3);
        for (const glm::vec3& p : d.positions) {
            const glm::vec3 w = glm::vec3(it->model * glm::vec4(p, 1.0f));
            shadowPositions_.insert(shadowPositions_.end(), {w.x, w.y, w.z});
        }
        // The level that is drawn is the one examined, since a coarser mesh need not be closed
        // where the full one is.
        std::vector<uint32_t>& out = closed(d) ? batchIndices_ : scratchIndices_;
        for (uint32_t i : d.indices) out.push_back(base + i);
    }
    // Remembers where the closed meshes end and the open ones begin once both share one index
    // buffer.
    const size_t closedCount = batchIndices_.size();
    batchIndices_.insert(batchIndices_.end(), scratchIndices_.begin(), scratchIndices_.end());
    if (!batchIndices_.empty()) {
        glBindVertexArray(shadowArray_);
        glBindBuffer(GL_ARRAY_BUFFER, shadowVertexBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadowPositions_.size() * sizeof(float)),
                     shadowPositions_.data(), GL_STREAM_DRAW);
        // Goes to shadowIndexBuffer_, which is bound as part of shadowArray_; only the vertex
        // buffer had to be bound by hand.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchIndices_.size() * sizeof(uint32_t)),
                     batchIndices_.data(), GL_STREAM_DRAW);
        if (closedCount > 0) {
            // The camera's view mirrors the engine's axes and winds front faces clockwise; the light's
            // view does not mirror, so there they wind the other way.
            glFrontFace(glm::determinant(glm::mat3(box_.view)) > 0.0f ? GL_CCW : GL_CW);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(closedCount), GL_UNSIGNED_INT, nullptr);
            glDisable(GL_CULL_FACE);
            ++stats.drawCalls;
            pacer_.recorded(static_cast<int>(closedCount / 3));
        }
        if (batchIndices_.size() > closedCount) {
            // With a bound index buffer the last argument is an offset in bytes: 36 closed indices
            // put the open ones at byte 144.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batchIndices_.size() - closedCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(closedCount * sizeof(uint32_t)));
            ++stats.drawCalls;
            pacer_.recorded(static_cast<int>((batchIndices_.size() - closedCount) / 3));
        }
        glBindVertexArray(0);
    }
    // Face culling is left off here and the winding as the closed pass set it; drawCamera sets
    // both for itself before drawing.
    glDisable(GL_POLYGON_OFFSET_FILL);
    // The map rasterises while the frame's props are merged on this thread.
    pacer_.flush();
}

// Fingerprints what decides a map's contents: its size, the light's matrix and the casters. Meshes
// are identified by address and revision, not by their vertices, so whoever edits vertices in
// place must raise the revision or the old shadow stays. Null lods leaves the levels out, as for
// the resting map.
uint64_t SceneRenderer::shadowKey(uint64_t seed, const std::vector<const Item*>& casters,
                                  const std::vector<const MeshData*>* lods) const {
    KeyHash k;
    k.mix(&seed, sizeof seed);
    // Taken from the resting map for both keys, as the two maps share a size. It makes a map
    // rebuilt at another size count as not yet drawn.
    const glm::ivec2 size(restingMap_.width(), restingMap_.height());
    k.mix(&size, sizeof size);
    k.mix(glm::value_ptr(shadowState_.lightViewProj), sizeof(glm::mat4));
    for (size_t i = 0; i < casters.size(); ++i) {
        const Item& it = *casters[i];
        const void* ids[3] = {it.renderer, it.data, lods ? (*lods)[i] : nullptr};
        // A skinned body changes its vertices in place, so its revision counts as a change of mesh.
        const uint64_t revision = it.renderer->meshRevision();
        k.mix(ids, sizeof ids);
        k.mix(&revision, sizeof revision);
        k.mix(glm::value_ptr(it.model), sizeof(glm::mat4));
    }
    return k.value();
}

// Tests only the box corner that lies furthest along each plane's normal: if that one is outside,
// so is the whole box. For a plane with normal (1, 0, 0) and offset -5, a box reaching x = 4 gives
// -1 and is rejected. A box near a corner of the view may pass although it is out of sight, which
// costs a draw but loses nothing.
bool SceneRenderer::visible(const View& v, const glm::vec3& min, const glm::vec3& max) const {
    for (const glm::vec4& p : v.planes) {
        const glm::vec3 n(p);
        const glm::vec3 far(n.x > 0 ? max.x : min.x, n.y > 0 ? max.y : min.y, n.z > 0 ? max.z : min.z);
        if (glm::dot(n, far) + p.w < 0.0f) return false;
    }
    return true;
}

// Sends what stays the same for a whole camera to one program. glUniform calls act on the program
// in use, so the caller has to activate it first, and has to call this again for each program it
// switches to.
void SceneRenderer::setFrameUniforms(const ShaderProgram& program, const View& v) {
    const auto loc = [&](const char* name) { return program.location(name); };
    glUniformMatrix4fv(loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(v.viewProj));
    glUniform3fv(loc("uCameraPos"), 1, glm::value_ptr(v.eye));
    if (env_.lightCount > 0) {
        glUniform3fv(loc("uLightDir[0]"), env_.lightCount, glm::value_ptr(env_.lightDirs[0]));
        glUniform3fv(loc("uLightColor[0]"), env_.lightCount, glm::value_ptr(env_.lightColors[0]));
    }
    // Lamps beyond this frame's count are dark (see lampSlots), so the padded variant adds nothing.
    const int lamps = lampSlots(env_.pointCount);
    if (lamps > 0) {
        glUniform4fv(loc("uPointPos[0]"), lamps, glm::value_ptr(env_.pointPositions[0]));
        glUniform3fv(loc("uPointColor[0]"), lamps, glm::value_ptr(env_.pointColors[0]));
    }
    glUniform3fv(loc("uRimColor"), 1, glm::value_ptr(env_.rimColor));
    setGradeUniforms(program);
    glUniform3fv(loc("uAmbientSky"), 1, glm::value_ptr(env_.ambientSky));
    glUniform3fv(loc("uAmbientGround"), 1, glm::value_ptr(env_.ambientGround));
    glUniform3fv(loc("uFogColor"), 1, glm::value_ptr(env_.fogColor));
    glUniform4fv(loc("uFog"), 1, glm::value_ptr(env_.fog));
    glUniformMatrix4fv(loc("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowState_.lookup));
    glUniform1f(loc("uNormalBias"), shadowState_.normalBias);
    glUniform1f(loc("uShadowStrength"), shadowState_.strength);
    glUniform1f(loc("uShadowTexel"), shadowState_.texel);
    glUniform1i(loc("uTexture"), 0);
    glUniform1i(loc("uShadowMap"), 1);
    glActiveTexture(GL_TEXTURE1);
    // A variant with shadows reads a depth texture with comparison on.
    glBindTexture(GL_TEXTURE_2D, shadowSource_->depthTexture());
    // Callers bind each item's texture without choosing a unit, so unit 0 has to be active on
    // return. Otherwise those binds would replace the shadow map.
    glActiveTexture(GL_TEXTURE0);
}

// Shared by the lit, sky and particle shaders, which apply the grade as they draw. The final
// composite gets only the bloom strength, so the picture is graded alike whether or not it passes
// through drawPost.
void SceneRenderer::setGradeUniforms(const ShaderProgram& program) const {
    glUniform1f(program.location("uExposure"), env_.grade.x);
    glUniformMatrix3fv(program.location("uLook"), 1, GL_FALSE, glm::value_ptr(env_.look));
    glUniform3fv(program.location("uLookOffset"), 1, glm::value_ptr(env_.lookOffset));
}

int SceneRenderer::lampSlots(int lamps) {
    // Lamps come in at and go out of the camera's view as it moves; in pairs, the shader variants
    // for them are three, not five, and each is built once.
    return lamps <= 0 ? 0 : lamps <= 2 ? 2 : kMaxPointLights;
}

// Builds the defines that pick a lit shader variant. They depend on the frame alone, not on an
// item, so one string serves a whole draw list; texturing is added by the callers. With hard
// shadows, one directional light, one lamp and no fog, the result asks for SHADOWS, LIGHTS 1 and
// POINT_LIGHTS 2.
std::string SceneRenderer::litFeatures() const {
    std::string d;
    if (shadowState_.on) d += shadowState_.soft ? "#define SHADOWS 1\n#define SOFT_SHADOWS 1\n" : "#define SHADOWS 1\n";
    d += "#define LIGHTS " + std::to_string(env_.lightCount) + "\n";
    if (env_.pointCount > 0) d += "#define POINT_LIGHTS " + std::to_string(lampSlots(env_.pointCount)) + "\n";
    if (env_.fogMode > 0) d += "#define FOG_MODE " + std::to_string(env_.fogMode) + "\n";
    return d;
}

// Merges the batchable items into one vertex and one index buffer, draws them in a call or more
// per texture, and returns the others in their original order for drawItems. It relies on the
// caller's sorting: unsorted input would still draw correctly, but with a run for each change of
// texture.
std::vector<const SceneRenderer::Item*> SceneRenderer::drawBatched(const View& v, const std::vector<const Item*>& items,
                                                                   RenderStats& stats) {
    std::vector<const Item*> rest;
    struct Run {
        TextureRef texture;
        bool hasTexture;
        size_t firstIndex, indexCount;
    };
    std::vector<Run> runs;
    batchVertices_.clear();
    batchIndices_.clear();
    // Items arrive grouped by texture; each change of texture starts a run.
    for (const Item* it : items) {
        if (!batchable(*it)) {
            rest.push_back(it);
            continue;
        }
        // An item that is not batchable was skipped above and does not break a run. The run's
        // start is the current end of the index list, so runs lie back to back.
        if (runs.empty() || runs.back().texture.id != it->texture.id || runs.back().hasTexture != it->hasTexture)
            runs.push_back({it->texture, it->hasTexture, batchIndices_.size(), 0});
        const Material& m = it->renderer->material;
        BatchVertex proto{};
        // Material values travel in the vertices, because one draw covers many materials. Alpha is
        // left out, as only opaque items get here, and its byte tells whether the item receives
        // shadows.
        proto.material[0] = packBytes(m.color.r, m.color.g, m.color.b, it->renderer->receiveShadows ? 1.0f : 0.0f);
        proto.material[1] = packBytes(m.emissive.r, m.emissive.g, m.emissive.b, m.smoothness);
        const MeshData& d = *it->renderer->meshLod(lodFor(*v.camera, static_cast<float>(v.viewport.w), *it));
        const size_t before = batchIndices_.size();
        appendMerged(v, *it, d, proto, stats);
        // Counted by difference, as appendMerged drops hidden triangles. A run may end up with no
        // indices, in which case the loop below draws nothing for it.
        runs.back().indexCount += batchIndices_.size() - before;
        ++stats.meshesDrawn;
    }
    if (runs.empty()) return rest;
    glBindVertexArray(batchArray_);
    glBindBuffer(GL_ARRAY_BUFFER, batchVertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchVertices_.size() * sizeof(BatchVertex)),
                 batchVertices_.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchIndices_.size() * sizeof(uint32_t)),
                 batchIndices_.data(), GL_STREAM_DRAW);
    const ShaderProgram* bound = nullptr;
    const std::string features = kBatchedDefine + litFeatures();
    for (const Run& run : runs) {
        const ShaderProgram* program = litBatch_.get(run.hasTexture ? features + kTexturedDefine : features);
        // A variant that is not available skips its run, and the rest of the scene is still drawn.
        if (!program) continue;
        // Frame uniforms are sent again only on a change of program, so neighbouring runs with the
        // same features cost a texture bind and a draw.
        if (program != bound) {
            program->use();
            setFrameUniforms(*program, v);
            bound = program;
        }
        glBindTexture(GL_TEXTURE_2D, run.texture.id);
        // In pieces when pacing, so the rasteriser starts on the first while the rest is recorded.
        const size_t piece = pacer_.enabled() ? FlushPacer::kTrianglesPerFlush * 3 : run.indexCount;
        for (size_t first = 0; first < run.indexCount; first += piece) {
            const size_t count = std::min(piece, run.indexCount - first);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>((run.firstIndex + first) * sizeof(uint32_t)));
            ++stats.drawCalls;
            pacer_.recorded(static_cast<int>(count / 3));
        }
        stats.triangles += static_cast<int>(run.indexCount / 3);
    }
    glBindVertexArray(0);
    return rest;
}

// Appends one item in world space, with only the triangles that can be seen and only the vertices
// those use. Because it culls against v, the result is good for that one camera and is rebuilt for
// the next.
void SceneRenderer::appendMerged(const View& v, const Item& it, const MeshData& d, const BatchVertex& proto,
                                 RenderStats& stats) {
    const size_t count = d.positions.size();
    worldCorners_.resize(count);
    clipCorners_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        worldCorners_[i] = glm::vec3(it.model * glm::vec4(d.positions[i], 1.0f));
        clipCorners_[i] = v.viewProj * glm::vec4(worldCorners_[i], 1.0f);
    }
    // Every opaque draw culls back faces, so a triangle turned away or off screen is dropped here,
    // where it costs a few multiplications instead of software GL's setup; and only the corners of
    // those kept go into the buffer, as software GL shades every vertex in a draw's range.
    constexpr uint32_t kUnused = UINT32_MAX;
    // Maps a vertex of the mesh to its place in the merged buffer, with kUnused until a kept
    // triangle needs it.
    slots_.assign(count, kUnused);
    const Material& m = it.renderer->material;
    // Writes a vertex on first use and returns the stored place after that, so triangles that
    // share a corner go on sharing it. Missing normals point up and missing uvs are zero. Tiling
    // and offset are applied here, since a merged draw has no uniform for a single item.
    const auto slotOf = [&](uint32_t i) {
        if (slots_[i] != kUnused) return slots_[i];
        BatchVertex bv = proto;
        const glm::vec3& p = worldCorners_[i];
        const glm::vec3 n = it.normalMatrix * (i < d.normals.size() ? d.normals[i] : glm::vec3(0, 1, 0));
        const glm::vec2 uv = (i < d.uvs.size() ? d.uvs[i] : glm::vec2(0.0f)) * m.tiling + m.offset;
        bv.position[0] = p.x, bv.position[1] = p.y, bv.position[2] = p.z;
        bv.normal[0] = n.x, bv.normal[1] = n.y, bv.normal[2] = n.z;
        bv.uv[0] = uv.x, bv.uv[1] = uv.y;
        slots_[i] = static_cast<uint32_t>(batchVertices_.size());
        batchVertices_.push_back(bv);
        return slots_[i];
    };
    const std::vector<uint32_t>& indices = d.indices;
    // Stepping while t + 2 is in range ignores one or two leftover indices at the end.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // A triangle with an index beyond the vertices is dropped, since it would read past the
        // corner arrays.
        if (a >= count || b >= count || c >= count) continue;
        if (cullTriangles_ && culling::hidden(clipCorners_[a], clipCorners_[b], clipCorners_[c])) {
            ++stats.trianglesCulled;
            continue;
        }
        // Braces evaluate their elements from left to right, so the corners are appended in a, b,
        // c order and the winding is kept.
        batchIndices_.insert(batchIndices_.end(), {slotOf(a), slotOf(b), slotOf(c)});
    }
}

// Draws items one at a time, each with its own uniforms and full mesh. Every item must have its
// mesh pointer set, which holds for the two lists passed in: what drawBatched hands back, and the
// transparent ones. Blending and depth state are the caller's business. The order given is the
// order drawn, which the transparent list depends on.
void SceneRenderer::drawItems(const View& v, const std::vector<const Item*>& items, RenderStats& stats) {
    if (items.empty()) return;
    const std::string plain = litFeatures(), textured = kTexturedDefine + plain;
    const ShaderProgram* bound = nullptr;
    MeshUniforms u{};
    // Zero names no real vertex array or texture, so the first item is bound without a special
    // case.
    unsigned int boundArray = 0, boundTexture = 0;
    for (const Item* it : items) {
        // Items come grouped by texture, so the textured and plain variants seldom swap.
        const ShaderProgram* program = lit_.get(it->hasTexture ? textured : plain);
        if (!program) continue;
        if (program != bound) {
            program->use();
            setFrameUniforms(*program, v);
            // Uniform locations belong to one program, so they are looked up again after each
            // switch and not once per item.
            u = {program->location("uModel"), program->location("uNormalMatrix"), program->location("uUvTransform"),
                 program->location("uColor"), program->location("uEmissive"),     program->location("uFlags")};
            bound = program;
            boundTexture = 0;
        }
        if (boundArray != it->mesh->vertexArray) glBindVertexArray(boundArray = it->mesh->vertexArray);
        if (boundTexture != it->texture.id) glBindTexture(GL_TEXTURE_2D, boundTexture = it->texture.id);
        const Material& m = it->renderer->material;
        glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(it->model));
        glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(it->normalMatrix));
        glUniform4f(u.uvTransform, m.tiling.x, m.tiling.y, m.offset.x, m.offset.y);
        glUniform4fv(u.color, 1, glm::value_ptr(m.color));
        // Smoothness rides in the fourth component of the emissive colour, the same pairing that
        // drawBatched packs into bytes.
        glUniform4f(u.emissive, m.emissive.r, m.emissive.g, m.emissive.b, std::clamp(m.smoothness, 0.0f, 1.0f));
        glUniform4f(u.flags, it->renderer->receiveShadows ? 1.0f : 0.0f, it->hasTexture ? 1.0f : 0.0f, 0.0f, 0.0f);
        glDrawElements(GL_TRIANGLES, it->mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += it->mesh->indexCount / 3;
        pacer_.recorded(it->mesh->indexCount / 3);
    }
    glBindVertexArray(0);
    stats.meshesDrawn += static_cast<int>(items.size());
}

// Darkens the ground under props by drawing a box around each contact area and letting the shader
// compare it with the scene's depth. The opaque pass must therefore be finished, and the target's
// depth must be readable as a texture. With a null target nothing is drawn.
void SceneRenderer::drawBlobs(const View& v, RenderTarget* target, RenderStats& stats) {
    if (!shadowState_.blobs || !target || !target->depthTexture()) return;
    // Boxes below the casters, in world space: footprint wider than the object, reaching down to the
    // ground under it (fading with the height above it) and a little up its sides for contact.
    instances_.clear();
    for (const Item& it : items_) {
        if (it.transparent || !it.renderer->castShadows || !onLayer(v.cullingMask, it.layer)) continue;
        const glm::vec3 size = it.boundsMax - it.boundsMin;
        const float footprint = std::max(size.x, size.z) * 1.8f;
        // Floors and walls-sized things get none: a blob is for props and characters standing on them.
        if (size.y < 0.05f * footprint || footprint > 16.0f || footprint <= 0.0f) continue;
        // For a crate of size 1 standing at height 0, the footprint is 1.8, the top 0.2 and the
        // bottom -1.5, so the box is 1.7 high. The top is capped at 0.3 up the sides, and the
        // bottom reaches at least 1.5 down.
        const float top = it.boundsMin.y + std::min(0.2f * size.y, 0.3f);
        const float bottom = it.boundsMin.y - std::max(1.5f, size.y);
        const glm::vec3 centre(0.5f * (it.boundsMin.x + it.boundsMax.x), 0.5f * (top + bottom),
                               0.5f * (it.boundsMin.z + it.boundsMax.z));
        const glm::vec3 extent(footprint, top - bottom, footprint);
        if (!visible(v, centre - 0.5f * extent, centre + 0.5f * extent)) continue;
        instances_.insert(instances_.end(), {centre.x, centre.y, centre.z, extent.x, extent.y, extent.z});
    }
    const size_t blobs = instances_.size() / kBlobInstanceFloats;
    if (blobs == 0) return;
    const GpuMesh& cube = meshes_.get(cube_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)), instances_.data(),
                 GL_STREAM_DRAW);
    // GL leaves the result undefined when a texture is read while attached to the framebuffer
    // being drawn to. The depth is taken off for this draw and put back at the end, before the sky
    // and the transparent items need it.
    target->detachDepth();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT); // the far sides, so a camera inside a box still sees its blob
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    blob_.use();
    glUniformMatrix4fv(blob_.location("uViewProj"), 1, GL_FALSE, glm::value_ptr(v.viewProj));
    // The inverse lets the shader turn a pixel and its stored depth back into a world position.
    glUniformMatrix4fv(blob_.location("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(v.viewProj)));
    glUniform4f(blob_.location("uViewport"), static_cast<float>(v.viewport.x), static_cast<float>(v.viewport.y),
                static_cast<float>(v.viewport.z), static_cast<float>(v.viewport.w));
    glUniform1f(blob_.location("uStrength"), shadowState_.strength * 0.7f);
    glUniform1i(blob_.location("uDepth"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target->depthTexture());
    glBindVertexArray(cube.vertexArray);
    const GLsizei stride = kBlobInstanceFloats * sizeof(float);
    // Locations 3 and 4 take centre and size, three floats each, and step once per instance
    // instead of once per vertex. They are recorded in the cube's vertex array and set anew on
    // each call.
    for (GLuint i = 0; i < 2; ++i) {
        glEnableVertexAttribArray(3 + i);
        glVertexAttribPointer(3 + i, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * i * sizeof(float)));
        glVertexAttribDivisor(3 + i, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, cube.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(blobs));
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.blobs += static_cast<int>(blobs);
    // Puts back the state the sky and later passes expect, above all the culling of back faces and
    // the depth attachment.
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    target->attachDepth();
}

// Fills what the opaque items left uncovered, so hidden sky costs no shading. It has to come
// before blended surfaces, which would otherwise be painted over, as they write no depth.
void SceneRenderer::drawSky(const View& v, RenderStats& stats) {
    const SkyLook& s = *env_.sky;
    std::string features;
    // Joined in the same order as the text prebuilt in init(), so a sky with both stars and clouds
    // asks for exactly that variant.
    if (s.stars > 0.0f) features += "#define STARS 1\n";
    if (s.clouds > 0.0f) features += "#define CLOUDS 1\n";
    const ShaderProgram* program = skies_.get(features);
    if (!program) return;
    const ShaderProgram& sky = *program;
    // Cleared depth is 1, and a sky placed at the far plane has that same depth: LESS would reject
    // it everywhere. Both this and the depth mask are restored below.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    sky.use();
    glUniformMatrix4fv(sky.location("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(v.viewProj)));
    glUniform3fv(sky.location("uCameraPos"), 1, glm::value_ptr(v.eye));
    glUniform3fv(sky.location("uZenith"), 1, glm::value_ptr(s.zenith));
    glUniform3fv(sky.location("uHorizon"), 1, glm::value_ptr(s.horizon));
    glUniform3fv(sky.location("uGround"), 1, glm::value_ptr(s.ground));
    glUniform3fv(sky.location("uSunColor"), 1, glm::value_ptr(s.sunColor));
    glUniform3fv(sky.location("uSunDir"), 1, glm::value_ptr(env_.towardSun));
    glUniform3fv(sky.location("uCloudColor"), 1, glm::value_ptr(s.cloudColor));
    glUniform4f(sky.location("uSky"), s.sunSize, s.sunGlow, s.stars, s.clouds);
    glUniform1f(sky.location("uTime"), static_cast<float>(Time::unscaledTime()));
    glUniform3fv(sky.location("uFogColor"), 1, glm::value_ptr(env_.fogColor));
    glUniform1f(sky.location("uFogBlend"), env_.fogMode ? 0.8f : 0.0f);
    setGradeUniforms(sky);
    glBindVertexArray(emptyArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

// Builds camera-facing quads for the particles on the CPU, uploads them together and draws one
// range per system. Depth is tested but not written, so particles hide behind solid things without
// cutting holes in one another. It runs after the sky and the blended meshes.
void SceneRenderer::drawParticles(const View& v, RenderStats& stats) {
    struct Run {
        ParticleSystem* system;
        float depth;
        size_t first = 0, count = 0;
    };
    std::vector<Run> runs;
    for (ParticleSystem* ps : owner_.particleSystems()) {
        if (ps->particleCount() == 0 || !onLayer(v.cullingMask, ps->gameObject().layer())) continue;
        runs.push_back({ps, glm::dot(ps->transform().position() - v.eye, v.forward)});
    }
    if (runs.empty()) return;
    // Whole effects back to front; inside an alpha-blended one, particles back to front too.
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.depth > b.depth; });
    scratch_.clear();
    size_t quads = 0;
    struct Sorted {
        glm::vec3 position;
        float depth;
        const ParticleSystem::Particle* p;
    };
    std::vector<Sorted> sorted;
    for (Run& run : runs) {
        ParticleSystem& ps = *run.system;
        const bool local = ps.simulationSpace == ParticleSystem::SimulationSpace::Local;
        // Particles in local space follow their system's transform; the others are already in
        // world space and stay where they were emitted.
        const glm::mat4 toWorld = local ? ps.transform().localToWorldMatrix() : glm::mat4(1.0f);
        sorted.clear();
        for (const auto& p : ps.particles()) {
            const glm::vec3 world = local ? glm::vec3(toWorld * glm::vec4(p.position, 1.0f)) : p.position;
            sorted.push_back({world, glm::dot(world - v.eye, v.forward), &p});
        }
        // Adding light gives the same sum in any order, so additive systems are spared the sort.
        if (ps.blendMode == ParticleSystem::BlendMode::Alpha)
            std::sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) { return a.depth > b.depth; });
        // Runs are counted in quads. A quad has 6 indices, so a run that starts at quad 10 starts
        // at index 60, or byte 240.
        run.first = quads;
        for (const Sorted& s : sorted) {
            // Particles nearer than the near plane, or behind the camera, are dropped before they
            // take up buffer space.
            if (s.depth < v.camera->nearClipPlane) continue;
            const float half = 0.5f * ps.sizeOf(*s.p);
            if (half <= 0.0f) continue;
            const glm::vec4 c = ps.colorOf(*s.p);
            const glm::vec3 r = v.right * half, u = v.up * half;
            const glm::vec3 corners[4] = {s.position - r - u, s.position + r - u, s.position + r + u, s.position - r + u};
            const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i = 0; i < 4; ++i)
                scratch_.insert(scratch_.end(), {corners[i].x, corners[i].y, corners[i].z, uvs[i][0], uvs[i][1], c.r, c.g, c.b, c.a});
            ++quads;
        }
        run.count = quads - run.first;
    }
    if (quads == 0) return;
    glBindVertexArray(particleArray_);
    // Must come after particleArray_ is bound, since it replaces the contents of that array's
    // index buffer.
    ensureQuadIndices(quads);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(), GL_STREAM_DRAW);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    const ShaderProgram* bound = nullptr;
    for (const Run& run : runs) {
        if (run.count == 0) continue;
        const ParticleSystem& ps = *run.system;
        const ShaderProgram* program = particles_.get(ps.texture.empty() ? "" : kTexturedDefine);
        if (!program) continue;
        if (program != bound) {
            program->use();
            glUniformMatrix4fv(program->location("uViewProj"), 1, GL_FALSE, glm::value_ptr(v.viewProj));
            glUniform3fv(program->location("uCameraPos"), 1, glm::value_ptr(v.eye));
            glUniform4fv(program->location("uFog"), 1, glm::value_ptr(env_.fog));
            glUniform3fv(program->location("uFogColor"), 1, glm::value_ptr(env_.fogColor));
            glUniform1i(program->location("uTexture"), 0);
            setGradeUniforms(*program);
            bound = program;
        }
        const bool add = ps.blendMode == ParticleSystem::BlendMode::Additive;
        // Additive particles add their colour and leave the target's alpha untouched.
        // Alpha-blended ones mix the colour by source alpha and build up coverage in the target's
        // alpha separately, so a render texture keeps a usable alpha.
        if (add)
            glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Looked up at draw time, unlike mesh textures, so a render texture made earlier in this
        // same frame is already found.
        if (!ps.texture.empty()) glBindTexture(GL_TEXTURE_2D, texture(ps.texture).id);
        glUniform1f(program->location("uAdditive"), add ? 1.0f : 0.0f);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(run.first * 6 * sizeof(uint32_t)));
        ++stats.drawCalls;
    }
    stats.particles += static_cast<int>(quads);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Sends two vertices per line from scratch_, which drawParticles also uses; that one has finished
// its draws by now. A null list means the same as an empty one.
void SceneRenderer::drawLines(const View& v, RenderStats& stats) {
    const std::vector<DebugLine>* lines = owner_.debugLinesToDraw();
    if (!lines || lines->empty()) return;
    scratch_.clear();
    for (const DebugLine& l : *lines) {
        const glm::vec4 c = rgba(l.colour);
        scratch_.insert(scratch_.end(), {l.from.x, l.from.y, l.from.z, c.r, c.g, c.b, c.a});
        scratch_.insert(scratch_.end(), {l.to.x, l.to.y, l.to.z, c.r, c.g, c.b, c.a});
    }
    glBindVertexArray(lineArray_);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(), GL_STREAM_DRAW);
    line_.use();
    glUniformMatrix4fv(line_.location("uViewProj"), 1, GL_FALSE, glm::value_ptr(v.viewProj));
    glDisable(GL_DEPTH_TEST); // colliders sit exactly on their meshes: drawn over them, not fighting them
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines->size() * 2));
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.debugLines += static_cast<int>(lines->size());
}

// Draws the whole scene for one camera into a framebuffer that already has its size. The order
// inside is fixed: clear, opaque, blobs, sky, blended, particles, lines. depthSource is the target
// whose depth blobs may read, or null when drawing straight to the output. Raster state is set
// from scratch, as the shadow passes and earlier cameras leave it changed.
void SceneRenderer::drawCamera(Camera& camera, unsigned int framebuffer, RenderTarget* depthSource,
                               glm::ivec2 targetSize, bool isScreen, RenderStats& stats) {
    View v{};
    v.camera = &camera;
    v.view = camera.viewMatrix();
    v.projection = camera.projectionMatrix();
    v.viewProj = v.projection * v.view;
    v.eye = camera.transform().position();
    v.right = glm::normalize(camera.transform().right());
    v.up = glm::normalize(camera.transform().up());
    v.forward = glm::normalize(camera.transform().forward());
    v.cullingMask = camera.cullingMask;
    // The rect is in fractions of the target and cut off at its edge. On a target 1920 wide, x =
    // 0.5 with width 0.8 gives a start of 960 and a width of 960. A rect that rounds to nothing
    // ends the call before anything is cleared.
    const glm::vec4 r = glm::clamp(camera.rect, glm::vec4(0.0f), glm::vec4(1.0f));
    const int x = static_cast<int>(std::lround(r.x * static_cast<float>(targetSize.x)));
    const int y = static_cast<int>(std::lround(r.y * static_cast<float>(targetSize.y)));
    const int w = static_cast<int>(std::lround(std::min(r.z, 1.0f - r.x) * static_cast<float>(targetSize.x)));
    const int h = static_cast<int>(std::lround(std::min(r.w, 1.0f - r.y) * static_cast<float>(targetSize.y)));
    if (w <= 0 || h <= 0) return;
    v.viewport = {x, y, w, h};
    for (int i = 0; i < 3; ++i) {
        // The same plane extraction as in prepareEnvironment, here kept in the view for visible().
        const glm::vec4 row(v.viewProj[0][i], v.viewProj[1][i], v.viewProj[2][i], v.viewProj[3][i]);
        const glm::vec4 last(v.viewProj[0][3], v.viewProj[1][3], v.viewProj[2][3], v.viewProj[3][3]);
        v.planes[i * 2] = last + row;
        v.planes[i * 2 + 1] = last - row;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(x, y, w, h);
    // glClear ignores the viewport but obeys the scissor: without it, a camera covering half of
    // the target would wipe the other half too.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    // Clearing depth does nothing while depth writes are off.
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
    case Camera::ClearFlags::Skybox:
        // The horizon colour is what remains if drawSky has no program to draw with.
        glClearColor(env_.sky->horizon.r, env_.sky->horizon.g, env_.sky->horizon.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case Camera::ClearFlags::SolidColor:
        glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, camera.backgroundColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    // Keeps the colours that earlier cameras drew and forgets their depths, so this camera's
    // objects appear on top.
    case Camera::ClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case Camera::ClearFlags::Nothing: break;
    }
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW); // the view mirrors the engine's left-handed axes (see Camera::viewMatrix)

    std::vector<const Item*> opaque, blended;
    for (Item& it : items_) {
        if (!onLayer(v.cullingMask, it.layer) || !visible(v, it.boundsMin, it.boundsMax)) continue;
        // Depth along the view direction, overwritten for each camera. The lists below are sorted
        // by it, so they are valid only within this call.
        it.sortDepth = glm::dot(0.5f * (it.boundsMin + it.boundsMax) - v.eye, v.forward);
        if (it.transparent) {
            blended.push_back(&it);
        } else {
            opaque.push_back(&it);
        }
    }
    // Opaque: props before floors and walls, grouped by texture (and, for those drawn one by one, by
    // mesh) to save state changes, near to far within a group, so hidden pixels fail the depth test
    // before they are shaded. Merged props share one draw whatever their mesh, so they go near to far
    // across all of it. Blended: far to near.
    const auto meshKey = [](const Item* it) { return batchable(*it) ? 0u : it->mesh->vertexArray; };
    // Small items come before large ones, then follow texture, mesh and depth. Merged items have a
    // null mesh, so meshKey answers 0 for them without following the pointer.
    std::sort(opaque.begin(), opaque.end(), [&](const Item* a, const Item* b) {
        if (a->large != b->large) return b->large;
        if (a->texture.id != b->texture.id) return a->texture.id < b->texture.id;
        if (meshKey(a) != meshKey(b)) return meshKey(a) < meshKey(b);
        return a->sortDepth < b->sortDepth;
    });
    std::sort(blended.begin(), blended.end(), [](const Item* a, const Item* b) { return a->sortDepth > b->sortDepth; });

    // drawBatched runs first and its leftovers go to drawItems, so merged props reach the depth
    // buffer ahead of the floors and walls they stand on.
    drawItems(v, drawBatched(v, opaque, stats), stats);
    // The opaque pass is most of the rasterising: it starts while the rest is recorded.
    pacer_.flush();
    // Needs the finished opaque depth, and comes before the sky and the blended items so that it
    // darkens only solid surfaces.
    drawBlobs(v, depthSource, stats);
    if (camera.clearFlags == Camera::ClearFlags::Skybox) drawSky(v, stats);
    if (!blended.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still tested against the solid ones but write no depth, so a nearer
        // pane does not block one drawn later.
        glDepthMask(GL_FALSE);
        drawItems(v, blended, stats);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    drawParticles(v, stats);
    // Debug lines go to one camera's view, the main one. If the scene has none, each screen camera
    // draws them.
    if (isScreen && owner_.debugDraw() && (camera.isMain() || !owner_.mainCamera())) drawLines(v, stats);
    ++stats.cameras;
}

// Draws the finished picture from a texture into the output, with an optional bloom pass before
// it. size is that of the source and may be smaller than outputSize: the composite then scales it
// up.
void SceneRenderer::drawPost(unsigned int source, glm::ivec2 size, unsigned int output, glm::ivec2 outputSize,
                             bool fxaa, bool bloom, RenderStats& stats) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(emptyArray_);
    const glm::vec2 texel = 1.0f / glm::vec2(size);
    float strength = 0.0f;
    // Bloom works on a quarter of the width and height, at least one pixel each: 1920 by 1080
    // becomes 480 by 270.
    const glm::ivec2 small(std::max(1, size.x / 4), std::max(1, size.y / 4));
    // If the small target cannot be made, strength stays 0 and the composite goes on without
    // bloom.
    if (bloom && bloomTarget_.ensure(small.x, small.y, 0)) {
        glBindFramebuffer(GL_FRAMEBUFFER, bloomTarget_.framebuffer());
        glViewport(0, 0, small.x, small.y);
        bloom_.use();
        glUniform1i(bloom_.location("uScene"), 0);
        glUniform2fv(bloom_.location("uTexel"), 1, glm::value_ptr(texel));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, source);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        ++stats.postPasses;
        strength = 0.8f * env_.grade.w;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, output);
    glViewport(0, 0, outputSize.x, outputSize.y);
    composite_.use();
    glUniform1i(composite_.location("uScene"), 0);
    glUniform1i(composite_.location("uBloom"), 1);
    glUniform2fv(composite_.location("uTexel"), 1, glm::value_ptr(texel));
    glUniform1f(composite_.location("uFxaa"), fxaa ? 1.0f : 0.0f);
    glUniform1f(composite_.location("uBloomStrength"), strength);
    glActiveTexture(GL_TEXTURE1);
    // The sampler needs a complete texture on unit 1 even when its result is weighted by zero, so
    // the scene itself fills in when there is no bloom.
    glBindTexture(GL_TEXTURE_2D, strength > 0.0f ? bloomTarget_.colorTexture() : source);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.postPasses;
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

// Runs one whole frame. outputHasDepth tells whether the output can be drawn into directly. On the
// ordinary paths the output framebuffer is left bound, ready for whatever is drawn over the scene.
void SceneRenderer::render(unsigned int outputFramebuffer, glm::ivec2 outputSize, bool outputHasDepth,
                           RenderStats& stats) {
    const QualityLevel& q = QualitySettings::current();
    collect(stats);

    std::vector<Camera*> toTextures, toScreen;
    for (Camera* c : owner_.cameras()) (c->targetTexture.empty() ? toScreen : toTextures).push_back(c);
    const auto byDepth = [](const Camera* a, const Camera* b) { return a->depth < b->depth; };
    // A stable sort keeps cameras of equal depth in the owner's order, so overlapping views do not
    // swap from frame to frame.
    std::stable_sort(toTextures.begin(), toTextures.end(), byDepth);
    std::stable_sort(toScreen.begin(), toScreen.end(), byDepth);
    // Lamps and shadows are worked out once, for this camera. Without a main camera it is the
    // first to draw on the screen, then the first to draw into a texture, and it may be null in a
    // scene without cameras.
    Camera* focus = owner_.mainCamera();
    if (!focus && !toScreen.empty()) focus = toScreen.front();
    if (!focus && !toTextures.empty()) focus = toTextures.front();
    // Shadows need the sun chosen here, and the shader variants need the result of both, so these
    // two steps keep this order ahead of all camera drawing.
    prepareEnvironment(focus);
    stats.pointLights = env_.pointCount;
    renderShadowMap(focus, stats);

    // These go first, so that a surface showing an existing render texture displays this frame's
    // picture on screen. A target that cannot be made skips its camera and the others still draw.
    for (Camera* c : toTextures) {
        auto& rt = renderTextures_[c->targetTexture];
        if (!rt) rt = std::make_unique<RenderTarget>();
        const glm::ivec2 size = c->targetSize();
        if (!rt->ensure(size.x, size.y, 0)) {
            Log::errorOnce("rt-make:" + c->targetTexture, "Render texture 'rt:" + c->targetTexture + "' cannot be made");
            continue;
        }
        drawCamera(*c, rt->framebuffer(), rt.get(), size, false, stats);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, outputFramebuffer);
    glViewport(0, 0, outputSize.x, outputSize.y);
    // With no camera for the screen the output is cleared to black, not left with old contents.
    if (toScreen.empty()) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // At scale 0.5 an output of 1920 by 1080 is drawn at 960 by 540. The floor of one pixel keeps
    // a tiny window from asking for an empty target.
    const float scale = std::clamp(q.renderScale, 0.25f, 1.0f);
    const glm::ivec2 inner(std::max(1, static_cast<int>(std::lround(static_cast<float>(outputSize.x) * scale))),
                           std::max(1, static_cast<int>(std::lround(static_cast<float>(outputSize.y) * scale))));
    int samples = std::min(q.msaa, maxSamples_);
    const bool bloom = q.bloom && env_.grade.w > 0.0f;
    // Full size without multisampling, blobs or post passes: straight into the output, no copy.
    if (inner == outputSize && samples == 0 && !shadowState_.blobs && outputHasDepth && !q.fxaa && !bloom) {
        // The inner targets are not needed on this path, so their memory is given back. They are
        // made again if the settings change.
        scene_.release();
        resolve_.release();
        bloomTarget_.release();
        for (Camera* c : toScreen) drawCamera(*c, outputFramebuffer, nullptr, outputSize, true, stats);
        glBindFramebuffer(GL_FRAMEBUFFER, outputFramebuffer);
        return;
    }
    if (!scene_.ensure(inner.x, inner.y, samples)) {
        // A GPU that refuses the multisampled target gets a second try without samples; setting
        // the count to 0 also skips the resolve below.
        samples = 0;
        if (!scene_.ensure(inner.x, inner.y, 0)) {
            Log::errorOnce("scene-target", "The scene's framebuffer cannot be made; nothing 3D is drawn");
            return;
        }
    }
    // All screen cameras share one target in depth order, so each finds the colours of those
    // before it.
    for (Camera* c : toScreen) drawCamera(*c, scene_.framebuffer(), &scene_, inner, true, stats);

    unsigned int source = scene_.framebuffer();
    unsigned int sourceTexture = scene_.colorTexture();
    if (samples > 0) {
        if (resolve_.ensure(inner.x, inner.y, 0)) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.framebuffer());
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.framebuffer());
            // Averaging samples and changing size are kept apart: GL ES requires equal rectangles
            // when the source is multisampled, so the resolve stays at the inner size and scaling
            // follows.
            glBlitFramebuffer(0, 0, inner.x, inner.y, 0, 0, inner.x, inner.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            source = resolve_.framebuffer();
            sourceTexture = resolve_.colorTexture();
        }
    }
    // The post pass samples a plain texture. If none is to be had, the picture goes out by the
    // copy below, without filtering.
    if ((q.fxaa || bloom) && sourceTexture) {
        drawPost(sourceTexture, inner, outputFramebuffer, outputSize, q.fxaa, bloom, stats);
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, outputFramebuffer);
    // Colour only. Equal sizes are copied pixel for pixel, while a reduced render scale is
    // smoothed as it is stretched.
    glBlitFramebuffer(0, 0, inner.x, inner.y, 0, 0, outputSize.x, outputSize.y, GL_COLOR_BUFFER_BIT,
                      inner == outputSize ? GL_NEAREST : GL_LINEAR);
    // The copy bound separate read and draw framebuffers; this joins them again on the output.
    glBindFramebuffer(GL_FRAMEBUFFER, outputFramebuffer);
}

} // namespace engine
