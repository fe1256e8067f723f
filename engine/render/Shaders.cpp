#include "engine/render/Shaders.h"

#include <deque>
#include <string>

namespace engine::shaders {
namespace {

// Shared by every pass that draws the 3D scene, so sky, surfaces and effects share one look.
const char* const kGradeText = R"(
uniform float uExposure;
uniform mat3 uLook;
uniform vec3 uLookOffset;
// Tone mapping: light (linear, squared colours) into screen colour, rolling bright light off
// smoothly instead of clipping it; the place's exposure scales the light first.
vec3 toneMap(vec3 linear) {
    vec3 x = linear * uExposure;
    x = x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14);
    return sqrt(clamp(x, 0.0, 1.0));
}

// The place's look on a screen colour: saturation, contrast round mid grey and tint are all linear,
// so the CPU folds them into one matrix and offset.
vec3 look(vec3 c) { return clamp(uLook * c + uLookOffset, 0.0, 1.0); }
)";

// Where a lit vertex reads the shadow map. The light's box is orthographic, so the point
// interpolates exactly across a triangle and the pixels need not each transform it; pushing it out
// along the normal keeps lit faces from shadowing themselves.
const char* const kShadowLookupText = R"(
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
uniform float uNormalBias;
out vec3 vShadowPos;
void shadowLookup(vec3 world, vec3 normal) {
    vShadowPos = (uShadowMatrix * vec4(world + normalize(normal) * uNormalBias, 1.0)).xyz;
}
#else
void shadowLookup(vec3 world, vec3 normal) {}
#endif
)";

// A source with shared text put between its two halves; the strings live for the whole run, as the
// shader builder reads them late.
const char* joined(const char* before, const char* middle, const char* after) {
    static std::deque<std::string> sources;
    return sources.emplace_back(std::string(before) + middle + after).c_str();
}

// A pass's source with the grade's functions put between its two halves.
const char* graded(const char* before, const char* after) { return joined(before, kGradeText, after); }
} // namespace

// Lit meshes. Colours arrive as the designers picked them (sRGB-ish); lighting squares them into a
// linear-ish space and takes the square root at the end: cheap on software GL and much softer than
// lighting the picked colours directly.
// Lit meshes. Under software GL every vertex output costs setup work per triangle, and props far
// away are made of tiny triangles, so the vertex stage passes on as little as it can: the world
// position and normal, the shadow map's lookup point when there are shadows (three values in place
// of a matrix product per pixel), uvs only for textured surfaces, and per-object values as uniforms
// or, for merged props, two packed flat integers.
const char* const kMeshVertex = joined(R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
#ifdef TEXTURED
out vec2 vUv;
#endif
)", kShadowLookupText, R"(
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    shadowLookup(vWorldPos, vNormal);
#ifdef TEXTURED
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#endif
    gl_Position = uViewProj * world;
}
)");

// Small props are merged on the CPU into one buffer of world-space vertices per texture (BATCHED):
// software GL pays tens of microseconds per draw call, and a scene has hundreds of props. Their
// material rides along packed in two integers: colour rgb and "receives shadows", emissive rgb and
// smoothness, a byte each.
const char* const kBatchVertex = joined(R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in uvec2 aMaterial;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
#ifdef TEXTURED
out vec2 vUv;
#endif
flat out uvec2 vMaterial;
)", kShadowLookupText, R"(
void main() {
    vWorldPos = aPosition;
    vNormal = aNormal;
    shadowLookup(vWorldPos, vNormal);
#ifdef TEXTURED
    vUv = aUv;
#endif
    vMaterial = aMaterial;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)");

// Depth-only pass for merged casters. There is no model matrix, so positions have to be in world
// space already, and no other attribute is read. The light matrix here must describe the same
// light space as uShadowMatrix in kMeshFragment, or shadows land in the wrong place.
const char* const kShadowBatchVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * vec4(aPosition, 1.0); }
)";

const char* const kMeshFragment = graded(R"(
in vec3 vWorldPos;
in vec3 vNormal;
#ifdef TEXTURED
in vec2 vUv;
#endif
#ifdef BATCHED
flat in uvec2 vMaterial;
vec4 unpackBytes(uint u) {
    return vec4(float(u & 255u), float((u >> 8u) & 255u), float((u >> 16u) & 255u), float(u >> 24u)) / 255.0;
}
#define MATERIAL_COLOR vec4(unpackBytes(vMaterial.x).rgb, 1.0)
#define MATERIAL_EMISSIVE unpackBytes(vMaterial.y)
#define RECEIVES_SHADOWS ((vMaterial.x >> 24u) != 0u)
#else
uniform vec4 uColor;
uniform vec4 uEmissive;
uniform vec4 uFlags;
#define MATERIAL_COLOR uColor
#define MATERIAL_EMISSIVE uEmissive
#define RECEIVES_SHADOWS (uFlags.x > 0.5)
#endif
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
uniform vec3 uCameraPos;
// The variant's numbers of lights (LIGHTS directional, 0 to 4; POINT_LIGHTS lamps, 0 to 4): fixed
// per variant, so every light is straight-line code. Software GL runs a loop over a uniform count
// at several times the cost of the same lines written out.
#ifndef LIGHTS
#define LIGHTS 0
#endif
#ifndef POINT_LIGHTS
#define POINT_LIGHTS 0
#endif
#if LIGHTS > 0
uniform vec3 uLightDir[LIGHTS];
uniform vec3 uLightColor[LIGHTS];
#endif
#if POINT_LIGHTS > 0
uniform vec4 uPointPos[POINT_LIGHTS];
uniform vec3 uPointColor[POINT_LIGHTS];
#endif
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uRimColor;
#ifdef SHADOWS
in vec3 vShadowPos;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;
#endif
#ifndef FOG_MODE
#define FOG_MODE 0
#endif
#if FOG_MODE != 0
uniform vec3 uFogColor;
uniform vec4 uFog;
#endif
layout(location = 0) out vec4 fragColor;
)", R"(
// The variant's fog (FOG_MODE 1 linear, 2 exponential, 3 squared exponential): how much of the
// surface's colour survives the distance.
#if FOG_MODE == 1
float fogFactor(float d) { return clamp((uFog.w - d) / max(uFog.w - uFog.z, 0.001), 0.0, 1.0); }
#elif FOG_MODE == 2
float fogFactor(float d) { return exp(-uFog.y * d); }
#elif FOG_MODE == 3
float fogFactor(float d) {
    float x = uFog.y * d;
    return exp(-x * x);
}
#endif

#ifdef SHADOWS
float shadowAt(vec3 n) {
    if (!RECEIVES_SHADOWS) return 1.0;
    vec3 p = vShadowPos;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Each filtered tap compares against four texels; the higher levels add four more taps around
    // it for softer edges.
    float s = texture(uShadowMap, p);
#ifdef SOFT_SHADOWS
    float t = uShadowTexel * 1.2;
    s = s * 0.36 + 0.16 * (texture(uShadowMap, p + vec3(-t, -t, 0.0)) + texture(uShadowMap, p + vec3(t, -t, 0.0)) +
                           texture(uShadowMap, p + vec3(-t, t, 0.0)) + texture(uShadowMap, p + vec3(t, t, 0.0)));
#endif
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = clamp(min(edge.x, edge.y) * 10.0, 0.0, 1.0);
    return mix(1.0, s, uShadowStrength * fade);
}
#endif

#if POINT_LIGHTS > 0
// A lamp's light on the surface: a smooth fall-off to zero at its range (w is 1 / range squared),
// with half-wrapped diffuse so its pool of light also reaches faces turned a little away.
vec3 lamp(vec4 at, vec3 color, vec3 n) {
    vec3 d = at.xyz - vWorldPos;
    float d2 = dot(d, d);
    float fall = max(1.0 - d2 * at.w, 0.0);
    float wrap = max(dot(n, d) * inversesqrt(max(d2, 1e-4)) * 0.7 + 0.3, 0.0);
    return color * (fall * fall * wrap);
}
#endif

void main() {
    vec4 base = MATERIAL_COLOR;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
    vec3 albedo = base.rgb * base.rgb;
    vec3 n = normalize(vNormal);
    vec3 toEye = uCameraPos - vWorldPos;
    float eyeDistance = length(toEye);
    vec3 v = toEye / max(eyeDistance, 1e-4);
    // Sky light: from above as the sky, from below as the ground bounces it.
    float up = n.y * 0.5 + 0.5;
    vec3 light = mix(uAmbientGround, uAmbientSky, up);
    // Rim: the sky's light caught on edges turned away from the eye, strongest on upright faces, so
    // characters stand out from the floor behind them without lighting the floor itself.
    float facing = 1.0 - max(dot(n, v), 0.0);
    light += uRimColor * (facing * facing * facing * (1.0 - abs(n.y)));
    vec3 specular = vec3(0.0);
#ifdef SHADOWS
    float shadow = shadowAt(n);
#else
    float shadow = 1.0;
#endif
#if LIGHTS > 0
    // The key light: the only one with shadows and a highlight.
    vec3 l = uLightDir[0];
    float ndl = max(dot(n, l), 0.0) * shadow;
    light += uLightColor[0] * ndl;
    float shininess = mix(6.0, 96.0, MATERIAL_EMISSIVE.w);
    float specularStrength = mix(0.03, 0.45, MATERIAL_EMISSIVE.w);
    specular = uLightColor[0] * (pow(max(dot(n, normalize(l + v)), 0.0), shininess) * specularStrength * ndl);
#endif
#if LIGHTS > 1
    light += uLightColor[1] * max(dot(n, uLightDir[1]), 0.0);
#endif
#if LIGHTS > 2
    light += uLightColor[2] * max(dot(n, uLightDir[2]), 0.0);
#endif
#if LIGHTS > 3
    light += uLightColor[3] * max(dot(n, uLightDir[3]), 0.0);
#endif
#if POINT_LIGHTS > 0
    light += lamp(uPointPos[0], uPointColor[0], n);
#endif
#if POINT_LIGHTS > 1
    light += lamp(uPointPos[1], uPointColor[1], n);
#endif
#if POINT_LIGHTS > 2
    light += lamp(uPointPos[2], uPointColor[2], n);
#endif
#if POINT_LIGHTS > 3
    light += lamp(uPointPos[3], uPointColor[3], n);
#endif
    vec3 color = toneMap(albedo * light + specular + MATERIAL_EMISSIVE.rgb * MATERIAL_EMISSIVE.rgb);
#if FOG_MODE != 0
    color = mix(uFogColor, color, fogFactor(eyeDistance));
#endif
    fragColor = vec4(look(color), base.a);
}
)");

// Empty on purpose: the depth test and depth write happen without any colour output, and a shadow
// map needs nothing more.
const char* const kShadowFragment = R"(
void main() {}
)";

// One map's depths into another, texel for texel, drawn over the whole target: on software GL a
// draw runs on the rasteriser's threads, where a depth blit is one long copy on the caller's.
const char* const kDepthCopyFragment = R"(
uniform sampler2D uDepth;
void main() { gl_FragDepth = texelFetch(uDepth, ivec2(gl_FragCoord.xy), 0).r; }
)";

// The sky: one triangle over the whole viewport at the far plane, so it only fills what the scene
// left empty.
const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
out vec3 vDir;
void main() {
    vec2 ndc = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 far = uInvViewProj * vec4(ndc, 1.0, 1.0);
    vDir = far.xyz / far.w - uCameraPos;
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// STARS and CLOUDS are built in only for skies that have them.
const char* const kSkyFragment = graded(R"(
in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunColor;
uniform vec3 uSunDir;
uniform vec3 uCloudColor;
uniform vec4 uSky;
uniform float uTime;
uniform vec3 uFogColor;
uniform float uFogBlend;
layout(location = 0) out vec4 fragColor;
)", R"(

float hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float a = hash(i), b = hash(i + vec2(1.0, 0.0)), c = hash(i + vec2(0.0, 1.0)), d = hash(i + vec2(1.0, 1.0));
    return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}

void main() {
    vec3 d = normalize(vDir);
    float y = d.y;
    vec3 col = y >= 0.0 ? mix(uHorizon, uZenith, pow(y, 0.6)) : mix(uHorizon, uGround, sqrt(min(-y * 3.0, 1.0)));
    // Whole powers by multiplying: software GL makes each pow() a logarithm and an exponential.
    float c = max(dot(d, uSunDir), 0.0);
    float c2 = c * c, c4 = c2 * c2, c6 = c4 * c2, c12 = c6 * c6, c24 = c12 * c12;
    col += uSunColor * (uSky.y * (0.3 * c6 + 0.7 * (c24 * c24 * c12)));
    if (uSky.x > 0.0) col = mix(col, uSunColor * 1.15, smoothstep(cos(uSky.x), cos(uSky.x * 0.8), c));
#ifdef STARS
    if (y > 0.0) {
        // One star in a few hundred cells of the direction grid, a round dot at the cell's centre.
        vec3 g = d * 240.0;
        vec3 cell = floor(g);
        float h = hash(cell.xy + cell.z * 17.13);
        float dotShape = 1.0 - smoothstep(0.12, 0.42, length(g - cell - 0.5));
        float star = step(0.9965, h) * dotShape * (0.45 + 0.55 * hash(cell.zx));
        col += vec3(star * uSky.z * smoothstep(0.02, 0.3, y) * 1.6);
    }
#endif
#ifdef CLOUDS
    if (y > 0.0) {
        vec2 p = d.xz / (y + 0.15) * 0.8 + vec2(uTime * 0.006, uTime * 0.003);
        float n = 0.62 * noise(p * 1.7) + 0.38 * noise(p * 4.3);
        float cover = smoothstep(1.0 - uSky.w, 1.15 - uSky.w * 0.5, n) * smoothstep(0.0, 0.2, y);
        vec3 cloud = uCloudColor * (0.8 + 0.2 * n) + uSunColor * (0.15 * c4);
        col = mix(col, cloud, cover * 0.9);
    }
#endif
    float h = 1.0 - abs(y), h2 = h * h, h8 = h2 * h2 * h2 * h2;
    col = mix(col, uFogColor, uFogBlend * (h8 * h2));
    fragColor = vec4(look(col), 1.0);
}
)");

// Blob shadows: a box below each caster; every scene pixel inside it darkens with its distance from
// the box's axis and from the caster above. The scene's depth gives the pixel's world position.
const char* const kBlobVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec3 iCentre;
layout(location = 4) in vec3 iSize;
uniform mat4 uViewProj;
flat out vec3 vCentre;
flat out vec3 vSize;
void main() {
    vCentre = iCentre;
    vSize = iSize;
    gl_Position = uViewProj * vec4(iCentre + aPosition * iSize, 1.0);
}
)";

// Rebuilds the world position behind each pixel from the depth texture, which must match the
// target pixel for pixel, with uInvViewProj and uViewport belonging to the camera that wrote that
// depth. Dividing by vSize puts the point in box units, so no component of it may be zero;
// anything beyond 0.5 lies outside the box and is dropped. The blob is full out to r = 0.3 and
// gone at r = 1, and it fades to nothing at the box's bottom. At local (0.25, 0, 0), r is 0.5 and
// the alpha about 0.55 * uStrength. The output is black, so the darkening comes from alpha
// blending.
const char* const kBlobFragment = R"(
flat in vec3 vCentre;
flat in vec3 vSize;
uniform sampler2D uDepth;
uniform mat4 uInvViewProj;
uniform vec4 uViewport;
uniform float uStrength;
layout(location = 0) out vec4 fragColor;
void main() {
    float depth = texelFetch(uDepth, ivec2(gl_FragCoord.xy), 0).r;
    vec2 ndc = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw * 2.0 - 1.0;
    vec4 world = uInvViewProj * vec4(ndc, depth * 2.0 - 1.0, 1.0);
    vec3 local = (world.xyz / world.w - vCentre) / vSize;
    if (abs(local.x) > 0.5 || abs(local.y) > 0.5 || abs(local.z) > 0.5) discard;
    float r = length(local.xz) * 2.0;
    float a = 1.0 - smoothstep(0.3, 1.0, r);
    a *= smoothstep(-0.5, 0.3, local.y);
    fragColor = vec4(0.0, 0.0, 0.0, a * uStrength);
}
)";

// Particles. A particle's colour is the same at its four corners, so without a texture its whole
// colour (fog and look included) is worked out per corner and the pixels only shape its alpha; with
// TEXTURED the look follows the texture per pixel.
const char* const kParticleVertex = graded(R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec4 uFog;
uniform vec3 uFogColor;
uniform float uAdditive;
out vec2 vUv;
flat out vec4 vColor;
#ifdef TEXTURED
flat out float vFog;
#endif
)", R"(
void main() {
    vUv = aUv;
    float d = length(uCameraPos - aPosition);
    int mode = int(uFog.x + 0.5);
    float fog = mode == 0 ? 1.0 : mode == 1 ? clamp((uFog.w - d) / max(uFog.w - uFog.z, 0.001), 0.0, 1.0)
                                            : mode == 2 ? exp(-uFog.y * d) : exp(-(uFog.y * d) * (uFog.y * d));
#ifdef TEXTURED
    vColor = aColor;
    vFog = fog;
#else
    vec3 rgb = uAdditive > 0.5 ? look(aColor.rgb) * fog : look(mix(uFogColor, aColor.rgb, fog));
    vColor = vec4(rgb, aColor.a);
#endif
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)");

const char* const kParticleFragment = graded(R"(
in vec2 vUv;
flat in vec4 vColor;
#ifdef TEXTURED
flat in float vFog;
uniform sampler2D uTexture;
uniform vec3 uFogColor;
#endif
uniform float uAdditive;
layout(location = 0) out vec4 fragColor;
)", R"(
void main() {
#ifdef TEXTURED
    vec4 c = vColor * texture(uTexture, vUv);
    if (c.a <= 0.002) discard;
    if (uAdditive > 0.5)
        fragColor = vec4(look(c.rgb) * (c.a * vFog), 1.0);
    else
        fragColor = vec4(look(mix(uFogColor, c.rgb, vFog)), c.a);
#else
    float r = clamp(1.0 - length(vUv * 2.0 - 1.0), 0.0, 1.0);
    float a = vColor.a * (r * r * (3.0 - 2.0 * r));
    if (a <= 0.002) discard;
    fragColor = uAdditive > 0.5 ? vec4(vColor.rgb * a, 1.0) : vec4(vColor.rgb, a);
#endif
}
)");

// Post passes: one triangle over the target, uv 0..1 across it.
const char* const kPostVertex = R"(
out vec2 vUv;
void main() {
    vec2 ndc = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = ndc * 0.5 + 0.5;
    gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

// Bloom, drawn at a quarter of the scene's size: what is brighter than the threshold, blurred by
// twelve bilinear taps on a ring and the centre (each tap already averages four texels).
const char* const kBloomFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel; // one scene texel
layout(location = 0) out vec4 fragColor;
vec3 bright(vec2 uv) {
    vec3 c = texture(uScene, uv).rgb;
    float l = max(c.r, max(c.g, c.b));
    return c * smoothstep(0.8, 1.0, l);
}
void main() {
    vec3 sum = bright(vUv) * 2.0;
    for (int i = 0; i < 12; ++i) {
        float a = float(i) * 0.5235988;
        float r = (i % 2 == 0) ? 4.0 : 9.0;
        sum += bright(vUv + vec2(cos(a), sin(a)) * uTexel * r);
    }
    fragColor = vec4(sum / 14.0, 1.0);
}
)";

// The picture onto the screen: edge-aware smoothing of aliased edges (a light FXAA: the local
// contrast picks the edge direction, two taps along it blend the step away) and the bloom added.
const char* const kCompositeFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform vec2 uTexel;
uniform float uFxaa;
uniform float uBloomStrength;
layout(location = 0) out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec3 c = texture(uScene, vUv).rgb;
    if (uFxaa > 0.5) {
        float lm = luma(c);
        float ln = luma(texture(uScene, vUv + vec2(0.0, uTexel.y)).rgb);
        float ls = luma(texture(uScene, vUv - vec2(0.0, uTexel.y)).rgb);
        float le = luma(texture(uScene, vUv + vec2(uTexel.x, 0.0)).rgb);
        float lw = luma(texture(uScene, vUv - vec2(uTexel.x, 0.0)).rgb);
        float lo = min(lm, min(min(ln, ls), min(le, lw)));
        float hi = max(lm, max(max(ln, ls), max(le, lw)));
        float range = hi - lo;
        if (range > max(0.05, hi * 0.125)) {
            // Across the edge is where luma changes most; blend along it.
            vec2 dir = vec2(-((ln + ls) - 2.0 * lm), (le + lw) - 2.0 * lm);
            dir = abs(dir.x) > abs(dir.y) ? vec2(0.0, 1.0) : vec2(1.0, 0.0);
            vec2 step = dir * uTexel * 0.5;
            vec3 a = texture(uScene, vUv + step).rgb + texture(uScene, vUv - step).rgb;
            vec2 across = vec2(dir.y, dir.x) * uTexel * 0.5;
            vec3 b = texture(uScene, vUv + across).rgb + texture(uScene, vUv - across).rgb;
            c = mix(c, (a + b * 0.5 + c) / 4.0, clamp(range * 2.0, 0.0, 1.0));
        }
    }
    if (uBloomStrength > 0.0) c += texture(uBloom, vUv).rgb * uBloomStrength;
    fragColor = vec4(c, 1.0);
}
)";

// Line ends are in world space, and a line whose ends differ in colour shows a gradient between
// them.
const char* const kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Neither light nor fog is applied, so a line keeps its given colour at any distance.
const char* const kLineFragment = R"(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The UI: rounded rectangles and fills are cut by distance in pixels, which gives antialiased edges
// at any size; glyphs take their coverage from the atlas's one channel.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPixel;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aRect;
layout(location = 4) in vec4 aParams;
layout(location = 5) in vec4 aClip;
uniform vec2 uScreen;
out vec2 vPixel;
out vec2 vUv;
// The same at every corner of a quad: flat, so the rasteriser does not interpolate them per pixel.
flat out vec4 vColor;
flat out vec4 vRect;
flat out vec4 vParams;
flat out vec4 vClip;
void main() {
    vPixel = aPixel;
    vUv = aUv;
    vColor = aColor;
    vRect = aRect;
    vParams = aParams;
    vClip = aClip;
    gl_Position = vec4(aPixel.x / uScreen.x * 2.0 - 1.0, 1.0 - aPixel.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Three variants: GLYPH (coverage from the atlas), plain quads (rounded box and bar fills) and, with
// FULL, textured quads and radial fills as well.
const char* const kUiFragment = R"(
in vec2 vPixel;
in vec2 vUv;
flat in vec4 vColor;
flat in vec4 vRect;
flat in vec4 vParams;
flat in vec4 vClip;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;

float roundedBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
    if (vPixel.x < vClip.x || vPixel.y < vClip.y || vPixel.x > vClip.z || vPixel.y > vClip.w) discard;
    vec4 c = vColor;
#ifdef GLYPH
    c.a *= texture(uTexture, vUv).r;
#else
    // params: x corner radius; y fill kind (0 none, 1 horizontal, 2 vertical, 3 radial); z fill
    // amount; w fill origin, + 4 when clockwise, + 8 when the quad samples its texture.
    int kind = int(floor(vParams.y + 0.5));
    int flags = int(floor(vParams.w + 0.5));
    bool textured = flags >= 8;
    flags -= textured ? 8 : 0;
    bool clockwise = flags >= 4;
    int origin = flags - (clockwise ? 4 : 0);
#ifdef FULL
    if (textured) c *= texture(uTexture, vUv);
#endif
    vec2 mn = vRect.xy, mx = vRect.zw;
    vec2 halfSize = max((mx - mn) * 0.5, vec2(0.0));
    float r = min(vParams.x, min(halfSize.x, halfSize.y));
    float cover = clamp(0.5 - roundedBox(vPixel - (mn + mx) * 0.5, halfSize, r), 0.0, 1.0);
    float amount = vParams.z;
    if (kind == 1) {
        float x = origin == 0 ? vPixel.x - mn.x : mx.x - vPixel.x;
        cover *= clamp(amount * (mx.x - mn.x) - x + 0.5, 0.0, 1.0);
    } else if (kind == 2) {
        float y = origin == 0 ? mx.y - vPixel.y : vPixel.y - mn.y;
        cover *= clamp(amount * (mx.y - mn.y) - y + 0.5, 0.0, 1.0);
    }
#ifdef FULL
    else if (kind == 3 && amount < 1.0) {
        // Angles on screen with y up; the sweep starts at the origin side and turns either way.
        vec2 p = vec2(vPixel.x - (mn.x + mx.x) * 0.5, (mn.y + mx.y) * 0.5 - vPixel.y);
        float len = length(p);
        float startAngle = origin == 0 ? -1.5707963 : origin == 1 ? 0.0 : origin == 2 ? 1.5707963 : 3.1415927;
        float a = atan(p.y, p.x) - startAngle;
        a = mod(a, 6.2831853);
        if (clockwise) a = mod(6.2831853 - a, 6.2831853);
        float end = amount * 6.2831853;
        float inside = min(clamp((end - a) * len + 0.5, 0.0, 1.0), clamp(a * len + 0.5, 0.0, 1.0));
        float wrapped = clamp(0.5 - (6.2831853 - a) * len, 0.0, 1.0);
        cover *= amount <= 0.0 ? 0.0 : max(inside, wrapped);
    }
#endif
    c.a *= cover;
#endif
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

} // namespace engine::shaders
