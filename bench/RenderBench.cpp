// Rendered frames at 1280x720 in a real window: 500 primitive objects on a floor, 10 looping particle
// systems and a full HUD (300 quads with rounded corners and fills, 40 text labels), at every quality
// level; and the peak resident memory of that scene. Needs a display: run it under
// `xvfb-run -a -s "-screen 0 1280x720x24"` for Mesa's software GL; without DISPLAY it is skipped.

#include "bench/Harness.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugFont.h"
#include "engine/render/GlWindow.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiDrawList.h"

#include <epoxy/gl.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bench::Context;
using bench::Target;

constexpr double kFrameTargetMs = 1000.0 / 60.0;
constexpr double kMemoryTargetMb = 250.0;
constexpr int kObjects = 500;
constexpr int kParticleSystems = 10;
constexpr int kHudQuads = 300;
constexpr int kHudLabels = 40;

// Peak resident set of the process in MB, since the last resetPeakMemory().
double peakMemoryMb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        std::getline(status, key);
    }
    return 0.0;
}

// Writing 5 to clear_refs starts the peak over from the current size (Linux 4.0 and later), so the
// figure is this scene's, not that of benchmarks that ran before it in the same process.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// CPU time of the whole process (every rasteriser thread included) in ms. On a shared machine the
// wall time swings with the load; the work done per frame barely does, so both are reported.
double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

unsigned next(unsigned& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}
float unit(unsigned& state) { return static_cast<float>(next(state) % 10000u) / 10000.0f; }

void buildScene(engine::World& world) {
    engine::GameObject* cam = world.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 14, -34});
    cam->transform().setLocalEulerAngles({24, 0, 0});
    cam->addComponent<engine::Camera>()->farClipPlane = 300.0f;
    engine::GameObject* sun = world.createObject("Sun");
    sun->transform().setLocalEulerAngles({40, -60, 0});
    sun->addComponent<engine::Light>();
    world.createObject("Environment")->addComponent<engine::RenderSettings>();
    auto* floor = world.createObject("Floor")->addComponent<engine::MeshRenderer>();
    floor->mesh = "plane";
    floor->transform().setLocalScale({12, 1, 12});
    floor->material.color = {0.45f, 0.62f, 0.36f, 1.0f};

    // 500 props on a 25 x 20 grid 2.4 m apart, of every primitive, sizes and colours mixed.
    const char* meshes[] = {"box", "sphere", "capsule", "cylinder", "cone"};
    unsigned seed = 12345;
    for (int i = 0; i < kObjects; ++i) {
        auto* r = world.createObject("Prop" + std::to_string(i))->addComponent<engine::MeshRenderer>();
        r->mesh = meshes[i % 5];
        const float size = 0.6f + 0.8f * unit(seed);
        const float x = (static_cast<float>(i % 25) - 12.0f) * 2.4f, z = (static_cast<float>(i / 25) - 6.0f) * 2.4f;
        const float height = r->mesh == std::string("capsule") || r->mesh == std::string("cylinder") ? 2.0f : 1.0f;
        r->transform().setPosition({x, 0.5f * size * height, z});
        r->transform().setLocalEulerAngles({0, 360.0f * unit(seed), 0});
        r->transform().setLocalScale(glm::vec3(size));
        r->material.color = {0.3f + 0.7f * unit(seed), 0.3f + 0.7f * unit(seed), 0.3f + 0.7f * unit(seed), 1.0f};
        r->material.smoothness = unit(seed);
    }
    for (int i = 0; i < kParticleSystems; ++i) {
        engine::GameObject* o = world.createObject("Effect" + std::to_string(i));
        o->transform().setPosition({(static_cast<float>(i) - 4.5f) * 5.0f, 1.5f, 2.0f});
        o->transform().setLocalEulerAngles({-90, 0, 0});
        auto* ps = o->addComponent<engine::ParticleSystem>();
        ps->rateOverTime = 40.0f;
        ps->startLifetime = {1.2f, 1.8f};
        ps->startSpeed = {2.0f, 4.0f};
        ps->startSize = {0.2f, 0.4f};
        ps->gravityModifier = 0.4f;
        ps->colorOverLifetimeEnd = {1, 1, 1, 0};
        ps->blendMode = i % 2 ? engine::ParticleSystem::BlendMode::Additive : engine::ParticleSystem::BlendMode::Alpha;
    }
}

// A HUD as busy as the game's: panels, buttons, bars and rings, with labels on them.
void buildHud(engine::UiDrawList& ui) {
    unsigned seed = 777;
    for (int i = 0; i < kHudQuads; ++i) {
        engine::UiQuad q;
        const float x = static_cast<float>((i * 97) % 1180), y = static_cast<float>((i * 53) % 660);
        q.min = {x, y};
        q.max = {x + 40.0f + 80.0f * unit(seed), y + 20.0f + 40.0f * unit(seed)};
        q.color = {unit(seed), unit(seed), unit(seed), 0.4f + 0.6f * unit(seed)};
        q.cornerRadius = i % 3 ? 8.0f : 0.0f;
        if (i % 10 == 0) q.fill = engine::UiQuad::Fill::Horizontal, q.fillAmount = unit(seed);
        if (i % 10 == 5) q.fill = engine::UiQuad::Fill::Radial360, q.fillAmount = unit(seed);
        if (i % 7 == 0) q.clip = {x + 10.0f, y, x + 60.0f, y + 40.0f};
        ui.add(q);
    }
    const engine::DebugFont* font = engine::DebugFont::shared();
    if (!font) return;
    for (int i = 0; i < kHudLabels; ++i)
        ui.add(font->layout("Score 12345 / 99", {static_cast<float>((i * 211) % 1100), static_cast<float>((i * 71) % 680)},
                            18.0f + static_cast<float>(i % 3) * 6.0f, {1, 1, 1, 1}));
}

void frames(Context& ctx) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        ctx.skip("no DISPLAY; run under xvfb-run -a -s \"-screen 0 1280x720x24\"");
        return;
    }
    resetPeakMemory();
    engine::GlWindow window;
    std::string error;
    if (!window.open({}, error)) throw std::runtime_error(error);
    window.setSwapInterval(0);
    const int savedLevel = engine::QualitySettings::qualityLevel();
    {
        engine::World world;
        buildScene(world);
        engine::UiDrawList hud;
        buildHud(hud);
        auto& renderer = world.system<engine::Renderer>();
        renderer.setContext(&window);
        renderer.setUiDrawList(&hud);

        // One frame as the window loop runs it: the World's frame (render included), then the swap.
        // glFinish makes the software rasteriser's threads finish inside the timed span.
        auto oneFrame = [&] {
            world.frame(bench::kFrameTime);
            window.swap();
            glFinish();
        };
        // The default level first, and the memory figure with it (higher levels add bigger buffers);
        // then every level for comparison.
        const int main = engine::QualitySettings::kDefaultLevel;
        const std::string base = "render/frame_1280x720/q";
        engine::QualitySettings::setQualityLevel(main);
        // Warm-up frames first (shaders are compiled on first use), then the timed ones.
        double cpuPerFrame = 0.0;
        const auto measure = [&](int warmup, int frames) {
            for (int i = 0; i < warmup; ++i) oneFrame();
            const double cpu0 = processCpuMs();
            const auto summary = bench::timeRuns(0, frames, oneFrame);
            cpuPerFrame = (processCpuMs() - cpu0) / frames;
            return summary;
        };
        const auto run = measure(ctx.count(30, 5), ctx.count(300, 30));
        const engine::RenderStats& s = renderer.stats();
        if (s.meshesDrawn < kObjects / 2) throw std::runtime_error("most of the props were not drawn");
        ctx.report(base + std::to_string(main) + "/median", run.median * 1e-3, "ms", Target{kFrameTargetMs});
        ctx.report(base + std::to_string(main) + "/p99", run.p99 * 1e-3, "ms");
        ctx.report(base + std::to_string(main) + "/cpu", cpuPerFrame, "ms");
        ctx.report(base + std::to_string(main) + "/draw_calls", s.drawCalls, "calls");
        ctx.report(base + std::to_string(main) + "/triangles", s.triangles, "triangles");
        ctx.report(base + std::to_string(main) + "/triangles_culled", s.trianglesCulled, "triangles");
        ctx.report(base + std::to_string(main) + "/particles", s.particles, "particles");
        ctx.report("render/frame_1280x720/peak_memory", peakMemoryMb(), "MB", Target{kMemoryTargetMb});
        for (int level = 0; level < engine::QualitySettings::kLevelCount; ++level) {
            if (level == main) continue;
            engine::QualitySettings::setQualityLevel(level);
            const auto other = measure(ctx.count(10, 3), ctx.count(60, 10));
            ctx.report(base + std::to_string(level) + "/median", other.median * 1e-3, "ms");
            ctx.report(base + std::to_string(level) + "/cpu", cpuPerFrame, "ms");
        }
        renderer.setContext(nullptr);
    }
    engine::QualitySettings::setQualityLevel(savedLevel);
}

const bench::Registrar registerFrames("render/frame_1280x720", frames);

} // namespace
