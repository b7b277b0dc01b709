// engine/render/mesh_data.h
// A mesh on the CPU side: corners and triangles in the object's own space, with its bounds.
// Triangles wind so that cross(b - a, c - a) points out of the solid (clockwise seen from
// outside in our left-handed space).
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/gl/vertex_formats.h"

namespace engine {

struct Bounds {
    glm::vec3 min{0}, max{0};
    glm::vec3 centre() const { return (min + max) * 0.5f; }
    float radius() const { return glm::length(max - min) * 0.5f; }
    bool empty() const { return !(max.x >= min.x && max.y >= min.y && max.z >= min.z); }
    // The box around this one carried by `m` (an affine matrix).
    Bounds transformed(const glm::mat4& m) const;
};

struct MeshData {
    std::vector<gl::MeshVertex> vertices;
    std::vector<std::uint32_t> indices;   // three per triangle

    std::size_t triangleCount() const { return indices.size() / 3; }
    Bounds bounds() const;
    // Whether the surface encloses a solid: every edge, corners taken by position (so split
    // normals and texture seams still join), is met by triangles running it both ways.
    bool closed() const;
};

}  // namespace engine
