// engine/render/gl/vertex_formats.h
// The vertex layouts the device's meshes and streams use, byte for byte as GL reads them.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace engine::gl {

// A mesh corner in the object's own space: colours are linear, packed RGBA bytes (R lowest).
struct MeshVertex {
    glm::vec3 position{0};
    glm::vec3 normal{0, 1, 0};
    glm::vec2 uv{0};               // 0..1, v from the picture's top
    std::uint32_t color = 0xffffffffu;
};
static_assert(sizeof(MeshVertex) == 36);

// A UI corner in pixels of the picture (top-left origin), its colour in packed RGBA bytes.
struct UiVertex {
    glm::vec2 position{0};
    glm::vec2 uv{0};
    std::uint32_t color = 0xffffffffu;
};
static_assert(sizeof(UiVertex) == 20);

// One drawn copy of a mesh: its place and its surface, read per instance.
struct InstanceData {
    glm::vec4 model[3];            // rows of the object-to-world matrix (affine)
    glm::vec4 normal[3];           // columns of the normal matrix in xyz; w: smoothness, receives shadows, 0
    glm::vec4 color{1};            // linear tint, alpha
    glm::vec4 emission{0};         // linear light added, w unused
    std::uint32_t lights[2]{~0u, ~0u};   // up to eight indices into the light block, a byte each, 255: none
};
static_assert(sizeof(InstanceData) == 136);

}  // namespace engine::gl
