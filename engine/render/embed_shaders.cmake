# Run by the build (cmake -P): writes OUT, a C++ file holding every shader in DIR as a
# string by its file name, so the binary needs no shader files at run time.
file(GLOB files RELATIVE ${DIR} ${DIR}/*.glsl)
list(SORT files)
set(table "")
foreach(f ${files})
    file(READ ${DIR}/${f} text)
    string(APPEND table "    {\"${f}\", R\"glsl(${text})glsl\"},\n")
endforeach()
file(WRITE ${OUT}.new "// Generated from engine/render/shaders/*.glsl by embed_shaders.cmake; do not edit.
#include \"engine/render/shader_sources.h\"

#include <array>
#include <utility>

namespace engine {
namespace {
const std::pair<std::string_view, std::string_view> kShaders[] = {
${table}};
}  // namespace

std::string_view shaderSource(std::string_view file) {
    for (const auto& [name, text] : kShaders)
        if (name == file) return text;
    return {};
}

}  // namespace engine
")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
