// engine/render/gl/gl_check.cpp
#include "engine/render/gl/gl.h"

#include "engine/log/log.h"

namespace engine::gl {

// Turns GL's error flags into one log line and a bool. Both check overloads read the first flag
// and return true when it is clear; otherwise they hand it to report, which collects the flags
// still set, logs them and returns false. The calling thread needs a current context.
const char* errorName(GLenum error) {
    switch (error) {
        case GL_NO_ERROR: return "GL_NO_ERROR";
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        default: return "an unknown GL error";
    }
}

namespace {

bool report(GLenum e, const char* call, const std::string& object) {
    // The caller's glGetError already cleared this flag in GL, so its name goes in first; the loop
    // finds just the flags left after it.
    std::string names = errorName(e);
    // Several flags may be set at once; each read clears one. A lost context keeps
    // answering, so the loop is bounded.
    for (int i = 0; i < 8 && (e = glGetError()) != GL_NO_ERROR; ++i) names += std::string(", ") + errorName(e);
    log().error("GL error " + names + " in " + call + (object.empty() ? "" : " (" + object + ")"));
    return false;
}

}  // namespace

bool check(const char* call, std::string_view object) {
    const GLenum e = glGetError();
    return e == GL_NO_ERROR || report(e, call, std::string(object));
}

bool check(const char* call, std::string_view what, std::string_view mesh) {
    const GLenum e = glGetError();
    return e == GL_NO_ERROR || report(e, call, std::string(what) + ", mesh " + std::string(mesh));
}

}  // namespace engine::gl
