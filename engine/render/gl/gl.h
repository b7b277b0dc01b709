// engine/render/gl/gl.h
// The one place that includes the OpenGL ES 3 headers. Everything under engine/render/gl/
// talks to GL; nothing outside this folder does. The same calls serve an OpenGL ES 3.0
// context and a desktop OpenGL 3.3 core one (the functions used are in both).
#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <string_view>

namespace engine::gl {

// "GL_INVALID_OPERATION" for an error code.
const char* errorName(GLenum error);

// Drains GL's error flags; when one was set, logs one line naming the call and the object
// ("GL error GL_OUT_OF_MEMORY in glTexImage2D (texture sprites/lock.png)") and returns false.
// The object's name is put together only then: draws check every call.
bool check(const char* call, std::string_view object);
// The same for a draw of a mesh: "(what, mesh label)".
bool check(const char* call, std::string_view what, std::string_view mesh);

}  // namespace engine::gl
