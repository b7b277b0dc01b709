// engine/render/gl/gl_context.cpp
#include "engine/render/gl/gl_context.h"

#include "engine/render/gl/gl.h"

namespace engine::gl {

// Builds the description from whichever context is current, so subclasses call it after making
// theirs current; a null string becomes "?".
void GlContext::describeCurrent() {
    const auto str = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    description_ = str(GL_VERSION) + ", " + str(GL_RENDERER);
}

}  // namespace engine::gl
