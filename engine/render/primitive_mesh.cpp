// engine/render/primitive_mesh.cpp
#include "engine/render/primitive_mesh.h"

#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

void addTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const glm::vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
    if (glm::length(glm::cross(pb - pa, pc - pa)) < 1e-9f) return;   // the pole rows of a revolved shape
    m.indices.insert(m.indices.end(), {a, b, c});
}

std::uint32_t addVertex(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.vertices.push_back({p, n, uv, 0xffffffffu});
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

MeshData box() {
    MeshData m;
    // Each face: its outward normal and two edge directions whose cross product is that normal.
    const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    const std::array<std::array<glm::vec3, 3>, 6> faces{{{X, Y, Z}, {-X, Z, Y}, {Y, Z, X}, {-Y, X, Z}, {Z, X, Y}, {-Z, Y, X}}};
    for (const auto& [n, u, v] : faces) {
        const glm::vec3 c = n * 0.5f;
        const std::uint32_t a = addVertex(m, c - u * 0.5f - v * 0.5f, n, {0, 1});
        addVertex(m, c + u * 0.5f - v * 0.5f, n, {1, 1});
        addVertex(m, c + u * 0.5f + v * 0.5f, n, {1, 0});
        addVertex(m, c - u * 0.5f + v * 0.5f, n, {0, 0});
        addTriangle(m, a, a + 1, a + 2);
        addTriangle(m, a, a + 2, a + 3);
    }
    return m;
}

// A point of a profile: (radius, y) and the surface normal there in the same plane.
struct ProfilePoint {
    glm::vec2 at;
    glm::vec2 normal;
};

// A solid of revolution about Y. The profile runs from the top down; walked that way, each
// ring's triangles face outwards. A hard edge is two points at the same place with their
// own normals.
MeshData revolve(const std::vector<ProfilePoint>& profile, int slices) {
    MeshData m;
    const int rows = static_cast<int>(profile.size());
    const float top = profile.front().at.y, bottom = profile.back().at.y;
    for (const ProfilePoint& p : profile) {
        for (int j = 0; j <= slices; ++j) {
            const float phi = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(slices);
            const float c = std::cos(phi), s = std::sin(phi);
            addVertex(m, {p.at.x * c, p.at.y, p.at.x * s}, glm::normalize(glm::vec3(p.normal.x * c, p.normal.y, p.normal.x * s)),
                      {static_cast<float>(j) / static_cast<float>(slices), (top - p.at.y) / (top - bottom)});
        }
    }
    const auto at = [slices](int i, int j) { return static_cast<std::uint32_t>(i * (slices + 1) + j); };
    for (int i = 0; i + 1 < rows; ++i) {
        for (int j = 0; j < slices; ++j) {
            addTriangle(m, at(i, j), at(i, j + 1), at(i + 1, j));
            addTriangle(m, at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
        }
    }
    return m;
}

// A quarter circle of `steps` segments around (0, centreY): the upper one from the top pole
// to the equator, the lower one from the equator to the bottom pole.
void arc(std::vector<ProfilePoint>& out, float centreY, float radius, int steps, bool upper) {
    for (int i = 0; i <= steps; ++i) {
        float theta = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(steps);
        if (!upper) theta += glm::half_pi<float>();
        // The poles exactly on the axis: sin(pi) is not quite 0, which would leave slivers.
        const bool pole = i == (upper ? 0 : steps);
        const glm::vec2 n(pole ? 0 : std::sin(theta), std::cos(theta));
        out.push_back({{pole ? 0 : radius * n.x, centreY + radius * n.y}, n});
    }
}

MeshData sphere() {
    std::vector<ProfilePoint> profile;
    arc(profile, 0, 0.5f, 8, true);
    profile.pop_back();
    arc(profile, 0, 0.5f, 8, false);
    return revolve(profile, 24);
}

MeshData cylinder() {
    const glm::vec2 up(0, 1), out(1, 0), down(0, -1);
    return revolve({{{0, 1}, up}, {{0.5f, 1}, up}, {{0.5f, 1}, out}, {{0.5f, -1}, out}, {{0.5f, -1}, down}, {{0, -1}, down}},
                   24);
}

MeshData capsule() {
    std::vector<ProfilePoint> profile;
    arc(profile, 0.5f, 0.5f, 6, true);
    arc(profile, -0.5f, 0.5f, 6, false);
    return revolve(profile, 24);
}

MeshData plane() {
    MeshData m;
    constexpr int kCells = 10;
    for (int i = 0; i <= kCells; ++i)
        for (int j = 0; j <= kCells; ++j)
            addVertex(m, {static_cast<float>(j) - 5, 0, static_cast<float>(i) - 5}, {0, 1, 0},
                      {static_cast<float>(j) / kCells, 1 - static_cast<float>(i) / kCells});
    const auto at = [](int i, int j) { return static_cast<std::uint32_t>(i * (kCells + 1) + j); };
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            // Walked +Z then +X, the corners face +Y.
            addTriangle(m, at(i, j), at(i + 1, j), at(i, j + 1));
            addTriangle(m, at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
        }
    return m;
}

}  // namespace

const MeshData& primitiveMesh(PrimitiveMesh mesh) {
    static const std::array<MeshData, 5> meshes{box(), sphere(), cylinder(), capsule(), plane()};
    const auto i = static_cast<std::size_t>(mesh);
    return meshes[i < meshes.size() ? i : 0];
}

}  // namespace engine
