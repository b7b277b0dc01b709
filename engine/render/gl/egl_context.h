// engine/render/gl/egl_context.h
// The off-screen context: EGL on Mesa's surfaceless platform, OpenGL ES 3 with no window,
// no display and no GPU needed (llvmpipe draws it in software). It draws only into
// framebuffer objects. One per process, made on first use and kept until the process ends.
#pragma once

#include <memory>
#include <string>

#include "engine/render/gl/gl_context.h"

namespace engine::gl {

class EglContext final : public GlContext {
public:
    // The process's off-screen context, current on return; nullptr with the reason in `why`
    // when EGL offers none (the answer is remembered: a failed attempt is not repeated).
    static EglContext* shared(std::string& why);

    ~EglContext() override;
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    bool makeCurrent() override;

private:
    EglContext() = default;
    bool open(std::string& why);

    void* display_ = nullptr;   // EGLDisplay
    void* context_ = nullptr;   // EGLContext
};

}  // namespace engine::gl
