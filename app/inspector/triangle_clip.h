// app/inspector/triangle_clip.h
// The panels' triangles cut to their clip rectangles on the CPU: the renderer draws UI
// triangles without a scissor, and a panel's scrolled contents must not spill out of it.
// Most triangles lie wholly inside (kept as they are) or outside (dropped); the rest are cut
// along the rectangle's edges, their texture coordinates and colours following the cut.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace shipyard::inspector {

struct ClipVertex {
    glm::vec2 position{0};
    glm::vec2 uv{0};
    std::uint32_t color = 0xffffffffu;   // RGBA bytes, R lowest
};

// Appends the part of triangle (a, b, c) inside [min, max] to `out`, as whole triangles.
void clipTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, glm::vec2 min, glm::vec2 max,
                  std::vector<ClipVertex>& out);

}  // namespace shipyard::inspector
