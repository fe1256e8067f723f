/*
 * Runs the game in an SDL window. runWindow opens a WindowRun on the loop's World, installs its
 * afterFrame as the loop's after-frame hook, then lets either a scenario or its own timed loop
 * drive the frames. The hook drains SDL events, takes due screenshots and swaps the buffers.
 * Events pass through one process-wide handler list, in which WindowRun registers input ahead of
 * the UI. WindowRun borrows the Renderer from the World, so it detaches from it before its window
 * is destroyed, and the hook, which refers to the WindowRun, is cleared before that object goes.
 */
#include "app/WindowLoop.h"

#include "app/App.h"
#include "app/Screenshot.h"
#include "app/WindowSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/DebugFont.h"
#include "engine/render/GlWindow.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/RenderSettings.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/UiDrawList.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

namespace app {
namespace {

// How smoothly the run went, for whoever measures the game in the window: the median frame (what a
// player sees most), its frame rate and the slowest twentieth. The first second is left out: it
// holds the start-up and the first scene's shader builds.
void logFrameRate(std::vector<float> frameTimes) {
    // Drops frames until their sum reaches one second, including the frame that crosses it: at a
    // steady 0.016 s that is 63 frames (1.008 s). A run shorter than a second loses them all and
    // ends at the size check below.
    float skipped = 0.0f;
    size_t first = 0;
    while (first < frameTimes.size() && skipped < 1.0f) skipped += frameTimes[first++];
    frameTimes.erase(frameTimes.begin(), frameTimes.begin() + static_cast<std::ptrdiff_t>(first));
    if (frameTimes.size() < 10) return;
    std::sort(frameTimes.begin(), frameTimes.end());
    // Sorted seconds become milliseconds by index: 600 frames give entries 300 and 570. The
    // minimum of 10 frames gives 5 and 9, so both indices stay in range.
    const float median = frameTimes[frameTimes.size() / 2] * 1000.0f;
    const float slow = frameTimes[frameTimes.size() * 19 / 20] * 1000.0f;
    char line[160];
    std::snprintf(line, sizeof line, "Frames: %zu after the first second, median %.1f ms (%.0f fps), 95th percentile %.1f ms",
                  frameTimes.size(), median, 1000.0f / median, slow);
    engine::Log::info(line);
}

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct HandlerEntry {
    int id;
    EventHandler handler;
};
// The list is built on first use, so a handler can be added even while other static objects are
// still being initialised.
std::vector<HandlerEntry>& handlers() {
    static std::vector<HandlerEntry> list;
    return list;
}
int g_nextHandlerId = 1;

// One line for the player, the details in the log file.
int cannotOpen(const std::string& error) {
    engine::Log::debug(error);
    std::cerr << "tinyhavoc: " << error << "; run with --headless to play without a window\n";
    return 1;
}

// The renderer's own test scene: a HUD made by hand, with every kind of quad the UI hands over.
class DemoHud {
public:
    // Rebuilds the whole list from the screen size and the time, so the HUD follows a resize and
    // animates without keeping other state. Coordinates start at the top left with y growing
    // downwards, and quads are added back to front.
    void build(glm::ivec2 screen, float seconds) {
        list_.clear();
        const auto* font = engine::DebugFont::shared();
        const float w = static_cast<float>(screen.x), h = static_cast<float>(screen.y);
        // Returns an index rather than a reference, because a later add may reallocate the quads.
        // The list only grows during a build, so the index stays good until the next clear.
        auto quad = [&](glm::vec2 min, glm::vec2 max, glm::vec4 color, float radius = 0.0f) {
            engine::UiQuad q;
            q.min = min;
            q.max = max;
            q.color = color;
            q.cornerRadius = radius;
            list_.add(q);
            return list_.quads.size() - 1;
        };
        // Without a debug font the labels are left out and the quads still appear.
        auto text = [&](const char* s, glm::vec2 at, float size, glm::vec4 color) {
            if (font) list_.add(font->layout(s, at, size, color));
        };
        auto centred = [&](const char* s, glm::vec2 centre, float size, glm::vec4 color) {
            if (font) text(s, {centre.x - font->width(s, size) * 0.5f, centre.y - size * 0.5f}, size, color);
        };
        // Level panel, top left.
        quad({20, 20}, {380, 104}, {0.08f, 0.10f, 0.16f, 0.72f}, 16.0f);
        text("LEVEL 3", {40, 30}, 30.0f, {1.0f, 0.85f, 0.3f, 1.0f});
        text("Smash 5 props and carry the toys home", {40, 68}, 16.0f, {0.92f, 0.94f, 1.0f, 1.0f});
        // Countdown ring, top right: a track, the remaining time as a radial fill, the seconds.
        const glm::vec2 ring(w - 90.0f, 80.0f);
        // A square whose corner radius is half its side is a disc: 112 units wide with radius 56
        // here. The discs of radius 48 and 36 added after it leave a coloured band 12 units wide.
        quad(ring - 56.0f, ring + 56.0f, {0.08f, 0.10f, 0.16f, 0.72f}, 56.0f);
        const size_t fill = quad(ring - 48.0f, ring + 48.0f, {1.0f, 0.55f, 0.15f, 1.0f}, 48.0f);
        // Counts down four units a second and wraps after 15 s. At 5 s, fmod gives 20, so 40 are
        // left and the fill is 0.67. The result stays above 0 and at most 60, and with ceil the
        // label runs from 60 to 1 without showing 0.
        const float left = 60.0f - std::fmod(seconds * 4.0f, 60.0f);
        list_.quads[fill].fill = engine::UiQuad::Fill::Radial360;
        list_.quads[fill].fillOrigin = 2;
        list_.quads[fill].fillAmount = left / 60.0f;
        quad(ring - 36.0f, ring + 36.0f, {0.10f, 0.12f, 0.20f, 1.0f}, 36.0f);
        char number[16];
        std::snprintf(number, sizeof number, "%d", static_cast<int>(std::ceil(left)));
        centred(number, ring, 30.0f, {1, 1, 1, 1});
        // Counters, under the level panel.
        const char* labels[3] = {"Toys 2 / 4", "Props 3 / 5", "Coins 120"};
        for (int i = 0; i < 3; ++i) {
            // Steps of 124 with chips 116 wide leave gaps of 8: they start at 20, 144 and 268.
            const float x = 20.0f + 124.0f * static_cast<float>(i);
            quad({x, 116}, {x + 116, 152}, {1.0f, 1.0f, 1.0f, 0.85f}, 18.0f);
            centred(labels[i], {x + 58, 134}, 16.0f, {0.15f, 0.18f, 0.28f, 1.0f});
        }
        // Power bar, bottom left: a track and a horizontal fill.
        quad({20, h - 60}, {420, h - 32}, {0.08f, 0.10f, 0.16f, 0.72f}, 14.0f);
        const size_t bar = quad({24, h - 56}, {416, h - 36}, {0.35f, 0.85f, 0.45f, 1.0f}, 10.0f);
        list_.quads[bar].fill = engine::UiQuad::Fill::Horizontal;
        // Swings between 0 and 1, the range of a fill fraction, starting at one half and repeating
        // about every 4.8 s.
        list_.quads[bar].fillAmount = 0.5f + 0.5f * std::sin(seconds * 1.3f);
        text("POWER", {30, h - 88}, 20.0f, {1, 1, 1, 1});
        // Buttons, bottom centre.
        const char* buttons[3] = {"PAUSE", "JUMP", "SMASH"};
        const glm::vec4 colours[3] = {{0.30f, 0.55f, 0.95f, 1}, {0.25f, 0.75f, 0.45f, 1}, {0.92f, 0.30f, 0.30f, 1}};
        for (int i = 0; i < 3; ++i) {
            // Buttons 150 wide in steps of 164 span 478 units, so starting 240 left of the middle
            // nearly centres the row. On a width of 1280 they start at 400, 564 and 728.
            const float x = w * 0.5f - 240.0f + 164.0f * static_cast<float>(i);
            quad({x + 3, h - 77}, {x + 153, h - 19}, {0, 0, 0, 0.3f}, 22.0f); // shadow
            quad({x, h - 80}, {x + 150, h - 22}, colours[i], 22.0f);
            centred(buttons[i], {x + 75, h - 51}, 22.0f, {1, 1, 1, 1});
        }
        // Portrait from the render texture, bottom right, in a frame.
        quad({w - 222, h - 222}, {w - 18, h - 18}, {1.0f, 1.0f, 1.0f, 0.9f}, 24.0f);
        const size_t portrait = quad({w - 216, h - 216}, {w - 24, h - 24}, {1, 1, 1, 1}, 20.0f);
        list_.quads[portrait].texture = "rt:portrait";
    }
    const engine::UiDrawList& list() const { return list_; }

private:
    engine::UiDrawList list_;
};

// Ties one window to the loop for the length of a runWindow call. It owns the window, the settings
// and the demo HUD, while the loop and the renderer belong to the caller and the World.
class WindowRun {
public:
    explicit WindowRun(GameLoop& loop) : loop_(loop) {}
    ~WindowRun() {
        // Also runs after a failed open, when both ids are still -1. Handler ids start at 1, so
        // these calls then find nothing to remove. The handlers go first because the UI one holds
        // a reference to the UI system.
        removeEventHandler(uiHandler_);
        removeEventHandler(inputHandler_);
        engine::InputSystem::stopDevices();
        // The renderer's GL objects go while the context is still there.
        if (renderer_) {
            renderer_->setUiDrawList(nullptr);
            renderer_->setDebugLineSource(nullptr);
            renderer_->setContext(nullptr);
        }
    }

    // Returns 0, or 1 when there is no window. The order matters: the renderer needs the window as
    // its context, and connectUiAndInput needs both renderer_ and the window's size.
    int open() {
        std::string error;
        engine::GlWindow::Options o;
        o.width = kWidth;
        o.height = kHeight;
        if (!window_.open(o, error)) return cannotOpen(error);
        engine::Log::info(window_.describe());
        settingsFile_ = WindowSettings::defaultFile();
        settings_ = WindowSettings::load(settingsFile_);
        if (settings_.fullscreen) applyFullscreen();
        renderer_ = &loop_.world().system<engine::Renderer>();
        renderer_->setContext(&window_);
        engine::World* world = &loop_.world();
        // Looks the physics system up on each call instead of keeping a pointer, so a World
        // without one simply yields no lines.
        renderer_->setDebugLineSource([world]() -> const std::vector<engine::DebugLine>* {
            auto* physics = world->findSystem<engine::PhysicsWorld>();
            return physics ? &physics->debugLines() : nullptr;
        });
        applyVsync();
        connectUiAndInput();
        return 0;
    }

    // The UI lays out for the window, reads the pointer and keyboard, and hands the renderer what it
    // draws; input sees every event first, whatever the UI does with it.
    void connectUiAndInput() {
        auto& ui = loop_.world().system<engine::UiSystem>();
        const glm::ivec2 size = window_.windowSize(); // the UI and the pointer work in window units
        ui.setScreenSize(size.x, size.y);
        engine::InputSystem::setScreenSize(size.x, size.y);
        // Asked for at drawing time, so the list is this frame's whichever system draws first.
        renderer_->setUiDrawListSource([&ui]() { return &ui.currentDrawList(); });
        engine::InputSystem::startDevices();
        inputHandler_ = addEventHandler([](const SDL_Event& e) {
            engine::InputSystem::handleSdlEvent(e);
            return false;
        });
        uiHandler_ = addEventHandler([&ui](const SDL_Event& e) { return ui.handleSdlEvent(e); });
    }

    // The demo scene instead of the start scene: "<scene file>[,sky=<name>][,quality=<level>]". False
    // (said on stderr) when it cannot be loaded.
    bool loadDemo(const std::string& demoArgument) {
        std::vector<std::string> parts;
        // Splits at commas and keeps empty pieces: "a.json,sky=x,quality=3" gives the scene
        // "a.json" and the settings "sky=x" and "quality=3". There is at least one part, so
        // parts[0] below exists.
        for (size_t start = 0;;) {
            const size_t comma = demoArgument.find(',', start);
            parts.push_back(demoArgument.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        engine::registerRenderComponents(); // once per process; the registry may have them already
        engine::LoadReport report;
        const auto file = engine::Assets::resolve(parts[0]);
        // A load that yields no objects counts as a failure too. The check on file comes first
        // because the call dereferences it.
        if (!file || engine::SceneFile::loadNow(loop_.world(), *file, 0, report).empty()) {
            std::cerr << "tinyhavoc: TH_RENDER_DEMO: scene " << parts[0] << " could not be loaded (see the log)\n";
            return false;
        }
        // Settings are applied after the load, since the sky is set on the render settings the
        // renderer then reports. rfind with position 0 is a prefix test, and the offsets 8 and 4
        // skip "quality=" and "sky=".
        for (size_t i = 1; i < parts.size(); ++i) {
            const std::string& p = parts[i];
            if (p.rfind("quality=", 0) == 0) {
                engine::QualitySettings::setQualityLevel(std::atoi(p.c_str() + 8));
            } else if (p.rfind("sky=", 0) == 0) {
                if (engine::RenderSettings* settings = renderer_->settings()) settings->setSkyboxByName(p.substr(4));
            } else {
                std::cerr << "tinyhavoc: TH_RENDER_DEMO: unknown setting '" << p << "' (sky=, quality=)\n";
                return false;
            }
        }
        demo_ = std::make_unique<DemoHud>();
        // Built once before the renderer gets it, so the first frame already has a HUD. The
        // renderer is handed the address of the list inside demo_, and later builds refill that
        // same list.
        demo_->build(renderer_->screenSize(), 0.0f);
        renderer_->setUiDrawList(&demo_->list());
        return true;
    }

    // Reads every waiting event; false once the player closed the window.
    bool pollEvents() {
        bool keepGoing = true;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) keepGoing = false;
            if (e.type == SDL_KEYDOWN) {
                const SDL_Keycode key = e.key.keysym.sym;
                const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
                    // A held key sends repeats. They must not toggle again, but they are still
                    // swallowed by the continue, so handlers see no part of the shortcut.
                    if (!e.key.repeat) toggleFullscreen();
                    continue;
                }
                if (key == SDLK_F3) {
                    if (!e.key.repeat) renderer_->setDebugDraw(!renderer_->debugDraw());
                    continue;
                }
            }
            // A copy: a handler may add or remove handlers.
            const auto list = handlers();
            for (const auto& h : list)
                if (h.handler && h.handler(e)) break;
        }
        return keepGoing;
    }

    // Pictures are taken before the swap, while the frame just drawn is still in the back buffer;
    // OpenGL leaves that buffer's contents undefined afterwards.
    void afterFrame(const Options& options, bool scenario) {
        if (!pollEvents()) loop_.requestQuit();
        if (auto file = loop_.takeScreenshotRequest()) screenshot(*file);
        // The 1e-9 absorbs rounding in summed frame times, so a frame meant to land exactly on the
        // requested second is not missed. shot_ is set before the attempt, so a failed picture is
        // not retried on the next frame.
        if (!options.screenshot.empty() && !shot_ && engine::Time::unscaledTime() + 1e-9 >= options.screenshotAt) {
            shot_ = true;
            shotFailed_ = !screenshot(options.screenshot);
            // A scenario decides when it ends; a plain run was started for the picture.
            if (!scenario) loop_.requestQuit();
        }
        window_.swap();
        // Checked after every frame because the quality settings may change during play;
        // applyVsync returns at once when the value is the same.
        applyVsync();
        // Prepares the HUD for the next frame, with the current screen size and time.
        if (demo_) demo_->build(renderer_->screenSize(), static_cast<float>(engine::Time::unscaledTime()));
    }

    bool shot() const { return shot_; }
    bool shotFailed() const { return shotFailed_; }

private:
    void toggleFullscreen() {
        settings_.fullscreen = !settings_.fullscreen;
        applyFullscreen();
        settings_.save(settingsFile_);
    }

    void applyFullscreen() {
        if (!window_.setFullscreen(settings_.fullscreen))
            engine::Log::warning(std::string("Cannot change fullscreen: ") + SDL_GetError());
    }

    void applyVsync() {
        const int wanted = engine::QualitySettings::vSyncCount();
        if (wanted == vsync_) return;
        // Remembered before the attempt, so a driver's refusal is logged once per wanted value and
        // not on each frame.
        vsync_ = wanted;
        // An unpaced loop is better than none where the driver refuses.
        if (!window_.setSwapInterval(wanted)) {
            engine::Log::info("Vertical sync " + std::to_string(wanted) + " is not available here");
            window_.setSwapInterval(0);
        }
    }

    bool screenshot(const std::filesystem::path& file) {
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        std::string error;
        // The comma expression sets the message and yields false when the pixels cannot be read;
        // otherwise writePng supplies both the result and the message.
        const bool ok = renderer_->readPixels(rgb, w, h) ? writePng(file, w, h, rgb, error)
                                                         : (error = "reading the frame failed", false);
        if (!ok) {
            engine::Log::error("Screenshot: " + error);
            return false;
        }
        engine::Log::info("Screenshot written to " + file.string() + " (" + std::to_string(w) + "x" +
                          std::to_string(h) + ")");
        return true;
    }

    GameLoop& loop_;
    engine::GlWindow window_;
    engine::Renderer* renderer_ = nullptr;
    WindowSettings settings_;
    std::filesystem::path settingsFile_;
    std::unique_ptr<DemoHud> demo_;
    // Starts at -1 so that the first applyVsync sees a wanted count of 0 or more as a change and
    // passes it to the window.
    int vsync_ = -1;
    int inputHandler_ = -1;
    int uiHandler_ = -1;
    bool shot_ = false;
    bool shotFailed_ = false;
};

} // namespace

int addEventHandler(EventHandler handler) {
    // Ids count up and are not reused after a removal, so an outdated id cannot remove somebody
    // else's handler.
    const int id = g_nextHandlerId++;
    handlers().push_back({id, std::move(handler)});
    return id;
}

// An unknown id is ignored. Ids are unique, so the search ends at the first match, which also
// avoids using the iterator that erase invalidated.
void removeEventHandler(int id) {
    auto& list = handlers();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->id == id) {
            list.erase(it);
            return;
        }
}

int runWindow(GameLoop& loop, const Options& options) {
    WindowRun run(loop);
    if (int status = run.open()) return status;

    const bool scenario = !options.scenario.empty();
    // The hook captures run and scenario by reference, so it must not outlive this call; it is
    // cleared after the run below.
    loop.setAfterFrame([&] { run.afterFrame(options, scenario); });
    loop.setWindowed(true);

    int status = 0;
    const char* demo = std::getenv("TH_RENDER_DEMO");
    // A scenario takes precedence over the demo variable, and an unset or empty variable means the
    // start scene. Either loader returning false ends the run with status 1 before a frame is
    // played.
    if (scenario) {
        status = runScenario(loop, options);
    } else if (demo && *demo ? !run.loadDemo(demo) : !loadStartScene(options)) {
        status = 1;
    } else {
        // -1 stands for no limit, while a limit of 0 runs no frames.
        const int64_t frameLimit = options.frames ? *options.frames : -1;
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        float dt = static_cast<float>(options.frameTime); // the first frame has no predecessor to measure
        std::vector<float> frameTimes;
        while (!loop.quitRequested() && (frameLimit < 0 || loop.framesRun() < frameLimit) &&
               (!options.seconds || engine::Time::unscaledTime() + 1e-9 < *options.seconds)) {
            // Each frame is given the measured length of the one before it, so game time follows
            // the real pace one frame late.
            loop.frame(dt);
            const auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
            frameTimes.push_back(dt);
        }
        logFrameRate(frameTimes);
    }
    loop.setAfterFrame(nullptr);
    // A picture that was asked for but not reached turns an otherwise successful run into a
    // failure. When the run already failed, its own status is returned without this message.
    if (!options.screenshot.empty() && !run.shot() && status == 0) {
        std::cerr << "tinyhavoc: the run ended before --at " << options.screenshotAt << "; no screenshot taken\n";
        return 1;
    }
    return run.shotFailed() ? 1 : status;
}

} // namespace app
