// engine/render/shader_sources.h
// The shaders of engine/render/shaders/, built into the binary (embed_shaders.cmake).
#pragma once

#include <string_view>

namespace engine {

// The text of a shader file ("mesh.frag.glsl"); empty for a name that is not there.
std::string_view shaderSource(std::string_view file);

}  // namespace engine
