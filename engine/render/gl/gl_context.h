// engine/render/gl/gl_context.h
// A GL context the renderer draws with: the window's (sdl_gl_window.h) or the off-screen one
// (egl_context.h). Either is OpenGL ES 3 or desktop OpenGL 3.3 core; the device adapts its
// shaders to which.
#pragma once

#include <string>

namespace engine::gl {

class GlContext {
public:
    virtual ~GlContext() = default;

    // Makes this context current on the calling thread; false (logged) when it cannot be.
    virtual bool makeCurrent() = 0;
    // Desktop OpenGL 3.3 core rather than OpenGL ES 3.
    bool desktop() const { return desktop_; }
    // "OpenGL ES 3.2 Mesa 22.3.6, llvmpipe (LLVM 15.0.6, 256 bits)", for messages.
    const std::string& description() const { return description_; }

protected:
    // Reads the version and renderer strings of the current context.
    void describeCurrent();

    bool desktop_ = false;
    std::string description_;
};

}  // namespace engine::gl
