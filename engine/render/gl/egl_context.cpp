// engine/render/gl/egl_context.cpp
#include "engine/render/gl/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/log/log.h"
#include "engine/render/gl/gl.h"

namespace engine::gl {
namespace {

// Codes not listed keep their decimal value: EGL_BAD_SURFACE, 0x300D, comes out as "EGL error
// 12301".
std::string eglErrorName(EGLint e) {
    switch (e) {
        case EGL_SUCCESS: return "EGL_SUCCESS";
        case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
        case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
        case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
        case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
        case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
        case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
        case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
        case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
        case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
        default: return "EGL error " + std::to_string(e);
    }
}

// Matches a whole name in a space-separated list by padding both with spaces, so a name that is
// only the start of a longer one does not count. A null list, which eglQueryString gives on
// failure, holds no extensions.
bool hasExtension(const char* list, const std::string& name) {
    if (!list) return false;
    const std::string all = std::string(" ") + list + " ";
    return all.find(" " + name + " ") != std::string::npos;
}

}  // namespace

// Opens the context on the first call and hands the same one to later callers, who must not delete
// it. Each successful call leaves it current on the calling thread; `why` is written only when
// null is returned.
EglContext* EglContext::shared(std::string& why) {
    // Never torn down: ending it unloads Mesa's driver at exit, which leaves allocations that
    // leak checkers cannot place; the process's end frees it all the same.
    static EglContext* context = nullptr;
    static bool tried = false;
    static std::string failure;
    if (!tried) {
        // Set before the attempt, so a failed open is not repeated: later calls return the stored
        // reason.
        tried = true;
        auto made = std::unique_ptr<EglContext>(new EglContext());
        // Ownership is let go only on success; otherwise the destructor undoes whatever open() had
        // reached.
        if (made->open(failure)) context = made.release();
    }
    if (!context) {
        why = failure;
        return nullptr;
    }
    if (!context->makeCurrent()) {
        why = "the off-screen GL context cannot be made current";
        return nullptr;
    }
    return context;
}

// Stores the display and the context as soon as each is usable, so that the destructor can clean
// up after a return at any step.
bool EglContext::open(std::string& why) {
    // Client extensions are asked for without a display, since they decide whether one can be had.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        why = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless; Debian package libegl-mesa0)";
        return false;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        why = "EGL lacks eglGetPlatformDisplayEXT";
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        why = "EGL cannot open the surfaceless display: " + eglErrorName(eglGetError());
        return false;
    }
    // Kept only once initialised, so the destructor never terminates a display that did not open.
    display_ = display;
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!hasExtension(extensions, "EGL_KHR_surfaceless_context") || !hasExtension(extensions, "EGL_KHR_no_config_context")) {
        why = "EGL cannot make a context without a surface (EGL_KHR_surfaceless_context, EGL_KHR_no_config_context)";
        return false;
    }
    // The bound API decides which kind of context eglCreateContext makes, so this comes first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        why = "EGL has no OpenGL ES: " + eglErrorName(eglGetError());
        return false;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // No config is given, as there is no surface to match; this relies on
    // EGL_KHR_no_config_context, checked above.
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        why = "EGL cannot make an OpenGL ES 3 context: " + eglErrorName(eglGetError());
        return false;
    }
    context_ = context;
    if (!makeCurrent()) {
        why = "EGL cannot make the off-screen context current: " + eglErrorName(eglGetError());
        return false;
    }
    desktop_ = false;
    describeCurrent();
    return true;
}

EglContext::~EglContext() {
    if (!display_) return;
    // Unbound first, because EGL puts off destroying a context that is still current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display_, context_);
    eglTerminate(display_);
    eglReleaseThread();
}

// Currency is per thread, so the check asks EGL rather than a flag, and skips a needless switch.
// With no surfaces bound there is no default framebuffer to draw into; rendering needs framebuffer
// objects.
bool EglContext::makeCurrent() {
    if (eglGetCurrentContext() == context_) return true;
    if (eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) return true;
    log().error("EGL cannot make the off-screen context current: " + eglErrorName(eglGetError()));
    return false;
}

}  // namespace engine::gl
