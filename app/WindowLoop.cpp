#include "app/WindowLoop.h"

#include "app/App.h"
#include "app/Screenshot.h"
#include "app/WindowSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <iostream>

namespace app {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// One line for the player, the details in the log file.
int cannotOpen(const std::string& what) {
    const std::string error = SDL_GetError();
    engine::Log::debug(what + ": " + error);
    std::cerr << "tinyhavoc: " << what << " (" << error << "); run with --headless to play without a window\n";
    return 1;
}

std::string glText(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "?";
}

class Window {
public:
    ~Window() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (sdl_) SDL_Quit();
    }

    int open() {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return cannotOpen("cannot start the video system");
        sdl_ = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("Tiny Havoc", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) return cannotOpen("cannot open a window");
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return cannotOpen("cannot create an OpenGL 3.3 context");
        // Vsync where the driver allows it; an unpaced loop is better than none.
        if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
        engine::Log::info("OpenGL " + glText(GL_VERSION) + " on " + glText(GL_RENDERER));

        settingsFile_ = WindowSettings::defaultFile();
        settings_ = WindowSettings::load(settingsFile_);
        if (settings_.fullscreen) applyFullscreen();
        return 0;
    }

    void toggleFullscreen() {
        settings_.fullscreen = !settings_.fullscreen;
        applyFullscreen();
        settings_.save(settingsFile_);
    }

    // Reads every waiting event; false once the player closed the window.
    bool pollEvents() {
        bool keepGoing = true;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) keepGoing = false;
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                const SDL_Keycode key = e.key.keysym.sym;
                const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) toggleFullscreen();
            }
        }
        return keepGoing;
    }

    // Rendering proper comes later; for now every frame is a clean sky colour.
    void draw() {
        SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
        glViewport(0, 0, drawableWidth_, drawableHeight_);
        glClearColor(0.40f, 0.62f, 0.85f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    bool screenshot(const std::filesystem::path& file) {
        std::string error;
        if (!saveBackBufferPng(file, drawableWidth_, drawableHeight_, error)) {
            engine::Log::error("Screenshot: " + error);
            return false;
        }
        engine::Log::info("Screenshot written to " + file.string() + " (" + std::to_string(drawableWidth_) + "x" +
                          std::to_string(drawableHeight_) + ")");
        return true;
    }

    void present() { SDL_GL_SwapWindow(window_); }

private:
    void applyFullscreen() {
        if (settings_.fullscreen) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        if (SDL_SetWindowFullscreen(window_, settings_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            engine::Log::warning(std::string("Cannot change fullscreen: ") + SDL_GetError());
            return;
        }
        // Without a window manager the window keeps the desktop's size on the way back.
        if (!settings_.fullscreen) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    }

    bool sdl_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    WindowSettings settings_;
    std::filesystem::path settingsFile_;
    int windowedWidth_ = kWidth;
    int windowedHeight_ = kHeight;
    int drawableWidth_ = kWidth;
    int drawableHeight_ = kHeight;
};

} // namespace

int runWindow(GameLoop& loop, const Options& options) {
    Window window;
    if (int status = window.open()) return status;

    const bool scenario = !options.scenario.empty();
    bool shot = false;
    bool shotFailed = false;
    loop.setAfterFrame([&] {
        if (!window.pollEvents()) loop.requestQuit();
        window.draw();
        if (!options.screenshot.empty() && !shot && engine::Time::unscaledTime() + 1e-9 >= options.screenshotAt) {
            shot = true;
            shotFailed = !window.screenshot(options.screenshot);
            // A scenario decides when it ends; a plain run was started for the picture.
            if (!scenario) loop.requestQuit();
        }
        window.present();
    });

    int status = 0;
    if (scenario) {
        status = runScenario(loop, options);
    } else if (!loadStartScene(options)) {
        status = 1;
    } else {
        const int64_t frameLimit = options.frames ? *options.frames : -1;
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        float dt = static_cast<float>(options.frameTime); // the first frame has no predecessor to measure
        while (!loop.quitRequested() && (frameLimit < 0 || loop.framesRun() < frameLimit) &&
               (!options.seconds || engine::Time::unscaledTime() + 1e-9 < *options.seconds)) {
            loop.frame(dt);
            const auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
    }
    loop.setAfterFrame(nullptr);
    if (!options.screenshot.empty() && !shot && status == 0) {
        std::cerr << "tinyhavoc: the run ended before --at " << options.screenshotAt << "; no screenshot taken\n";
        return 1;
    }
    return shotFailed ? 1 : status;
}

} // namespace app
