// engine/render/sdl_legacy/primitive_mesh.h
// The triangles of the primitive meshes, in the object's own space: a unit box, a sphere of
// diameter 1, a cylinder and a capsule of height 2 and diameter 1 (both along Y), a 10x10
// plane facing +Y. Triangles wind so that cross(b - a, c - a) points out of the solid.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/mesh_filter.h"

namespace engine::sdl_legacy {

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;          // 0..1, v from the picture's top
    std::vector<std::array<std::uint16_t, 3>> triangles;
    std::vector<glm::vec3> faceNormals;  // unit, one per triangle
};

// Built on first use and shared; never changes afterwards.
const MeshData& primitiveMesh(PrimitiveMesh mesh);

}  // namespace engine::sdl_legacy
