// app/inspector/triangle_clip.cpp
#include "app/inspector/triangle_clip.h"

#include <array>

namespace shipyard::inspector {
namespace {

// Cuts a triangle to a rectangle and appends what is left as whole triangles, three vertices each.
// clipTriangle settles the plain cases by the bounding box, then passes a polygon through cut once
// per side, each cut taking the last one's result. Where a side is crossed, mix makes a new corner
// with position, uv and colour blended by the same t, the colour byte by byte and rounded to
// nearest.
std::uint32_t mixColour(std::uint32_t a, std::uint32_t b, float t) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float x = static_cast<float>((a >> shift) & 0xffu), y = static_cast<float>((b >> shift) & 0xffu);
        out |= static_cast<std::uint32_t>(x + (y - x) * t + 0.5f) << shift;
    }
    return out;
}

ClipVertex mix(const ClipVertex& a, const ClipVertex& b, float t) {
    return {a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t, mixColour(a.color, b.color, t)};
}

// A convex polygon of at most 3 + 4 corners (a triangle cut by four edges).
struct Polygon {
    // Cutting a convex polygon by one edge adds at most one corner, so four cuts give at most
    // seven.
    std::array<ClipVertex, 8> v;
    int n = 0;
};

// Keeps what lies on the inner side of one edge: position[axis] >= limit (or <= with `below`).
Polygon cut(const Polygon& in, int axis, float limit, bool below) {
    Polygon out;
    auto inside = [&](const ClipVertex& p) { return below ? p.position[axis] <= limit : p.position[axis] >= limit; };
    for (int i = 0; i < in.n; ++i) {
        const ClipVertex& p = in.v[static_cast<std::size_t>(i)];
        const ClipVertex& q = in.v[static_cast<std::size_t>((i + 1) % in.n)];
        const bool pin = inside(p), qin = inside(q);
        if (pin) out.v[static_cast<std::size_t>(out.n++)] = p;
        if (pin != qin) {
            // p and q are on different sides here, so the divisor is not zero and t stays between
            // 0 and 1.
            const float t = (limit - p.position[axis]) / (q.position[axis] - p.position[axis]);
            out.v[static_cast<std::size_t>(out.n++)] = mix(p, q, t);
        }
    }
    return out;
}

}  // namespace

void clipTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, glm::vec2 min, glm::vec2 max,
                  std::vector<ClipVertex>& out) {
    const glm::vec2 lo = glm::min(glm::min(a.position, b.position), c.position);
    const glm::vec2 hi = glm::max(glm::max(a.position, b.position), c.position);
    if (hi.x <= min.x || hi.y <= min.y || lo.x >= max.x || lo.y >= max.y) return;
    if (lo.x >= min.x && lo.y >= min.y && hi.x <= max.x && hi.y <= max.y) {
        out.insert(out.end(), {a, b, c});
        return;
    }
    Polygon p;
    p.v[0] = a;
    p.v[1] = b;
    p.v[2] = c;
    p.n = 3;
    p = cut(p, 0, min.x, false);
    p = cut(p, 0, max.x, true);
    p = cut(p, 1, min.y, false);
    p = cut(p, 1, max.y, true);
    // A fan around corner 0. The triangle (0,0), (10,0), (0,10) cut at x = 5 has corners (0,0),
    // (5,0), (5,5), (0,10) and gives two triangles. Fewer than three corners give none.
    for (int i = 1; i + 1 < p.n; ++i)
        out.insert(out.end(), {p.v[0], p.v[static_cast<std::size_t>(i)], p.v[static_cast<std::size_t>(i + 1)]});
}

}  // namespace shipyard::inspector
