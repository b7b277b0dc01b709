// engine/render/gl/sdl_gl_window.cpp
#include "engine/render/gl/sdl_gl_window.h"

#include <SDL.h>

#include "engine/log/log.h"
#include "engine/render/gl/gl.h"

namespace engine::gl {
namespace {

// The attributes of one context kind; the window is made after them.
void requestContext(bool desktop) {
    // The second attempt would otherwise inherit attributes set for the first, so each request
    // starts from SDL's defaults.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, desktop ? SDL_GL_CONTEXT_PROFILE_CORE : SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, desktop ? 3 : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Depth, stencil and multisampling live in the renderer's own framebuffers.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
}

}  // namespace

std::unique_ptr<SdlGlWindow> SdlGlWindow::open(const std::string& title, int width, int height, bool vsync,
                                               std::string& why) {
    // The constructor is private, so make_unique cannot reach it. Holding the object from the
    // start lets the destructor clean up on the early returns below.
    std::unique_ptr<SdlGlWindow> w(new SdlGlWindow());
    std::string esError;
    for (bool desktop : {false, true}) {
        requestContext(desktop);
        w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!w->window_) {
            why = std::string("SDL cannot create a GL window: ") + SDL_GetError();
            return nullptr;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            w->desktop_ = desktop;
            break;
        }
        // Kept now because later SDL calls may overwrite the message; the final text then reports
        // both attempts, ES first.
        if (!desktop) esError = SDL_GetError();
        // The context attributes are applied when a window is made, so the desktop attempt needs a
        // new window. Clearing the pointer afterwards keeps the destructor from destroying the old
        // one twice.
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->context_) {
        why = "no OpenGL ES 3.0 or OpenGL 3.3 context for the window (" + esError + "; " + SDL_GetError() + ")";
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(w->window_, w->context_) != 0) {
        why = std::string("SDL cannot make the window's GL context current: ") + SDL_GetError();
        return nullptr;
    }
    // Stays false when vsync was not asked for or SDL refuses the interval; the window still opens
    // in either case.
    w->vsync_ = vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync) SDL_GL_SetSwapInterval(0);
    w->describeCurrent();
    return w;
}

// The context goes before the window it was made for. Either may be null when open gave up
// halfway.
SdlGlWindow::~SdlGlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

bool SdlGlWindow::makeCurrent() {
    // Skips the switch when the context is already current on this thread, so repeated calls stay
    // cheap.
    if (SDL_GL_GetCurrentContext() == context_) return true;
    if (SDL_GL_MakeCurrent(window_, context_) == 0) return true;
    log().error(std::string("SDL cannot make the window's GL context current: ") + SDL_GetError());
    return false;
}

glm::ivec2 SdlGlWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

// In pixels, which on a high-DPI display can exceed windowSize: 800x600 points at a scale of 2 are
// 1600x1200 pixels.
glm::ivec2 SdlGlWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void SdlGlWindow::present() { SDL_GL_SwapWindow(window_); }

}  // namespace engine::gl
