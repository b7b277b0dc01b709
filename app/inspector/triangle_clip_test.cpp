// Cutting the panels' triangles to their clip rectangles: inside kept whole, outside dropped,
// across cut to exactly the inside part, with texture coordinates and colours following.
#include "app/inspector/triangle_clip.h"

#include <cmath>

#include <gtest/gtest.h>

namespace shipyard::inspector {
namespace {

double area(const std::vector<ClipVertex>& tris) {
    double sum = 0;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const glm::vec2 u = tris[i + 1].position - tris[i].position, v = tris[i + 2].position - tris[i].position;
        sum += std::abs(u.x * v.y - u.y * v.x) / 2;
    }
    return sum;
}

// A right triangle with its legs on the axes, (0, 0) to (10, 0) to (0, 10); uv follows the
// position (uv = position / 10), colour goes from black at the origin to red along x.
const ClipVertex kA{{0, 0}, {0, 0}, 0xff000000u}, kB{{10, 0}, {1, 0}, 0xff0000ffu}, kC{{0, 10}, {0, 1}, 0xff000000u};

TEST(TriangleClip, KeepsDropsOrCutsToTheInsidePart) {
    struct Case {
        const char* what;
        glm::vec2 min, max;
        double area;        // of what is left
        std::size_t count;  // vertices appended, where it matters (0: any)
    };
    const Case cases[] = {
        {"wholly inside: kept as it is", {-1, -1}, {20, 20}, 50, 3},
        {"wholly outside: dropped", {20, 20}, {30, 30}, 0, 0},
        {"touching an edge only: dropped", {10, 0}, {20, 10}, 0, 0},
        {"the lower-left square of 5: all of it inside the triangle", {0, 0}, {5, 5}, 25, 0},
        {"a band across the middle", {0, 2}, {10, 4}, 2 * 10 - (16 - 4) / 2.0 * 1, 0},
        {"the tip cut off above y = 5", {-5, -5}, {15, 5}, 50 - 12.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ClipVertex> out;
        clipTriangle(kA, kB, kC, c.min, c.max, out);
        EXPECT_EQ(out.size() % 3, 0u);
        if (c.count || c.area == 0) {
            EXPECT_EQ(out.size(), c.count);
        }
        EXPECT_NEAR(area(out), c.area, 1e-4);
        for (const ClipVertex& v : out) {
            EXPECT_GE(v.position.x, c.min.x - 1e-4f);
            EXPECT_LE(v.position.x, c.max.x + 1e-4f);
            EXPECT_GE(v.position.y, c.min.y - 1e-4f);
            EXPECT_LE(v.position.y, c.max.y + 1e-4f);
            // Attributes stay what the triangle has at that point.
            EXPECT_NEAR(v.uv.x, v.position.x / 10, 1e-4f);
            EXPECT_NEAR(v.uv.y, v.position.y / 10, 1e-4f);
            const float red = static_cast<float>(v.color & 0xffu);
            EXPECT_NEAR(red, 255 * v.position.x / 10, 1.0f);
            EXPECT_EQ(v.color >> 24, 0xffu);
        }
    }
}

}  // namespace
}  // namespace shipyard::inspector
