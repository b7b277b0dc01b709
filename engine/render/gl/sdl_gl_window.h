// engine/render/gl/sdl_gl_window.h
// The window's context: an SDL2 window with OpenGL ES 3.0, or desktop OpenGL 3.3 core where
// ES is not offered. The renderer draws each frame into a framebuffer object and copies it
// to the window (gl/device.h), so the window shows exactly what an off-screen picture does.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/gl/gl_context.h"

struct SDL_Window;

namespace engine::gl {

class SdlGlWindow final : public GlContext {
public:
    // A resizable window of width x height (in window points), its context current. With
    // `vsync`, presents wait for the display (where it can pace them: vsyncActive()).
    // nullptr with the reason in `why`. SDL's video subsystem must be started.
    static std::unique_ptr<SdlGlWindow> open(const std::string& title, int width, int height, bool vsync,
                                             std::string& why);
    ~SdlGlWindow() override;
    SdlGlWindow(const SdlGlWindow&) = delete;
    SdlGlWindow& operator=(const SdlGlWindow&) = delete;

    bool makeCurrent() override;
    SDL_Window* window() const { return window_; }
    // The window's size in points (mouse coordinates) and in pixels (what is drawn).
    glm::ivec2 windowSize() const;
    glm::ivec2 drawableSize() const;
    // True when presents are paced by the display.
    bool vsyncActive() const { return vsync_; }
    void present();

private:
    SdlGlWindow() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;   // SDL_GLContext
    bool vsync_ = false;
};

}  // namespace engine::gl
