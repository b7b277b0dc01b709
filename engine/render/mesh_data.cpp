// engine/render/mesh_data.cpp
#include "engine/render/mesh_data.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>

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

bool MeshData::closed() const {
    if (indices.size() < 3) return false;
    // Corners welded where they meet: closer than a hundred-thousandth of the mesh's size,
    // so a revolved shape's seam and poles, a little off by rounding, join too. Found by a
    // sweep along x; each corner joins the first of its group met.
    const Bounds box = bounds();
    const float eps = std::max(glm::length(box.max - box.min), 1.0f) * 1e-5f;
    std::vector<std::uint32_t> order(vertices.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::uint32_t l, std::uint32_t r) { return vertices[l].position.x < vertices[r].position.x; });
    std::vector<std::uint32_t> corner(vertices.size());
    for (std::uint32_t i = 0; i < corner.size(); ++i) corner[i] = i;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const glm::vec3 p = vertices[order[i]].position;
        for (std::size_t j = i + 1; j < order.size() && vertices[order[j]].position.x - p.x <= eps; ++j) {
            const glm::vec3 d = glm::abs(vertices[order[j]].position - p);
            if (d.y <= eps && d.z <= eps && corner[order[j]] == order[j]) corner[order[j]] = corner[order[i]];
        }
    }
    // Each edge counted +1 one way and -1 the other: closed when every count comes back to 0.
    std::unordered_map<std::uint64_t, int> edges;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
            const std::uint32_t ia = indices[t + e], ib = indices[t + (e + 1) % 3];
            if (ia >= corner.size() || ib >= corner.size()) return false;
            const std::uint32_t a = corner[ia], b = corner[ib];
            if (a == b) continue;
            const std::uint64_t key = a < b ? (std::uint64_t{a} << 32 | b) : (std::uint64_t{b} << 32 | a);
            edges[key] += a < b ? 1 : -1;
        }
    }
    for (const auto& [edge, count] : edges)
        if (count != 0) return false;
    return !edges.empty();
}

}  // namespace engine
