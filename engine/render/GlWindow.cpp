/*
 * Opens an SDL window with a core-profile OpenGL context and presents its frames. open() closes
 * whatever was open, starts SDL video if it is not yet running, sets the context attributes, then
 * creates the window and the context. A failure in either of those two steps goes through close(),
 * as does the destructor, so partly opened state is undone in one place. Without a window, sizes
 * are zero and the setters return false.
 */
#include "engine/render/GlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace engine {

GlWindow::~GlWindow() { close(); }

bool GlWindow::open(const Options& options, std::string& error) {
    close();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("cannot start the video system: ") + SDL_GetError();
            return false;
        }
        startedVideo_ = true;
    }
    // SDL applies these attributes while creating the window and context, so they must be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Depth for drawing a full-size scene straight into the window; multisampled and scaled scenes
    // are drawn offscreen and copied in.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // The driver may grant a different depth than the 24 bits requested, so the real figure is
    // read back for hasDepthBuffer(); a failed query counts as no depth buffer.
    if (SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits_) != 0) depthBits_ = 0;
    windowedWidth_ = options.width;
    windowedHeight_ = options.height;
    return true;
}

// Can be called repeatedly or on a half-opened window. The context goes before its window, and the
// video subsystem is released only if this object started it, so other SDL users keep theirs.
void GlWindow::close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    if (startedVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    startedVideo_ = false;
}

glm::ivec2 GlWindow::drawableSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 GlWindow::windowSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

void GlWindow::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

// SDL applies the interval to the current context, so this window's must be current.
bool GlWindow::setSwapInterval(int interval) { return window_ && SDL_GL_SetSwapInterval(interval) == 0; }

bool GlWindow::setFullscreen(bool fullscreen) {
    if (!window_) return false;
    // Saved before the switch, because afterwards SDL reports the fullscreen size.
    if (fullscreen) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    // Without a window manager the window keeps the desktop's size on the way back.
    if (!fullscreen) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    return true;
}

std::string GlWindow::describe() const {
    if (!context_) return "no OpenGL context";
    // glGetString returns null on an error, and appending a null pointer to a string is undefined,
    // hence the "?" below.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string("OpenGL ") + (version ? version : "?") + " on " + (renderer ? renderer : "?");
}

} // namespace engine
