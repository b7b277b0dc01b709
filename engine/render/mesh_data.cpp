// engine/render/mesh_data.cpp
#include "engine/render/mesh_data.h"

#include <limits>

namespace engine {

Bounds Bounds::transformed(const glm::mat4& m) const {
    // Arvo's method: each axis of the new box from the matrix's columns times the old extents.
    const glm::vec3 c = glm::vec3(m * glm::vec4(centre(), 1));
    const glm::vec3 e = (max - min) * 0.5f;
    glm::vec3 half(0);
    for (int i = 0; i < 3; ++i) half += glm::abs(glm::vec3(m[i])) * e[i];
    return {c - half, c + half};
}

Bounds MeshData::bounds() const {
    Bounds b{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(-std::numeric_limits<float>::max())};
    for (const gl::MeshVertex& v : vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return vertices.empty() ? Bounds{} : b;
}

}  // namespace engine
