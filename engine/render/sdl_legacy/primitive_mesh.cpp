// engine/render/sdl_legacy/primitive_mesh.cpp
#include "engine/render/sdl_legacy/primitive_mesh.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine::sdl_legacy {
namespace {

void addTriangle(MeshData& m, std::size_t a, std::size_t b, std::size_t c) {
    const glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    const float len = glm::length(n);
    if (len < 1e-9f) return;   // the pole rows of a revolved shape
    m.triangles.push_back({static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(c)});
    m.faceNormals.push_back(n / len);
}

MeshData box() {
    MeshData m;
    // Each face: its outward normal and two edge directions whose cross product is that normal.
    const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    const std::array<std::array<glm::vec3, 3>, 6> faces{{
        {X, Y, Z}, {-X, Z, Y}, {Y, Z, X}, {-Y, X, Z}, {Z, X, Y}, {-Z, Y, X}}};
    for (const auto& [n, u, v] : faces) {
        const std::size_t base = m.positions.size();
        const glm::vec3 c = n * 0.5f;
        m.positions.insert(m.positions.end(), {c - u * 0.5f - v * 0.5f, c + u * 0.5f - v * 0.5f,
                                               c + u * 0.5f + v * 0.5f, c - u * 0.5f + v * 0.5f});
        m.uvs.insert(m.uvs.end(), {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
        addTriangle(m, base, base + 1, base + 2);
        addTriangle(m, base, base + 2, base + 3);
    }
    return m;
}

// A solid of revolution about Y. The profile runs from the top down, as (radius, y); walked
// that way, each ring's triangles face outwards.
MeshData revolve(const std::vector<glm::vec2>& profile, int slices) {
    MeshData m;
    const int rows = static_cast<int>(profile.size());
    const float top = profile.front().y, bottom = profile.back().y;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j <= slices; ++j) {
            const float phi = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(slices);
            const glm::vec2 p = profile[static_cast<std::size_t>(i)];
            m.positions.emplace_back(p.x * std::cos(phi), p.y, p.x * std::sin(phi));
            m.uvs.emplace_back(static_cast<float>(j) / static_cast<float>(slices), (top - p.y) / (top - bottom));
        }
    }
    const auto at = [slices](int i, int j) { return static_cast<std::size_t>(i * (slices + 1) + j); };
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
void arc(std::vector<glm::vec2>& out, float centreY, float radius, int steps, bool upper) {
    for (int i = 0; i <= steps; ++i) {
        float theta = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(steps);
        if (!upper) theta += glm::half_pi<float>();
        // The poles exactly on the axis: sin(pi) is not quite 0, which would leave slivers.
        const float r = i == (upper ? 0 : steps) ? 0 : radius * std::sin(theta);
        out.emplace_back(r, centreY + radius * std::cos(theta));
    }
}

MeshData sphere() {
    std::vector<glm::vec2> profile;
    arc(profile, 0, 0.5f, 8, true);
    profile.pop_back();
    arc(profile, 0, 0.5f, 8, false);
    return revolve(profile, 24);
}

MeshData cylinder() {
    return revolve({{0, 1}, {0.5f, 1}, {0.5f, -1}, {0, -1}}, 24);
}

MeshData capsule() {
    std::vector<glm::vec2> profile;
    arc(profile, 0.5f, 0.5f, 6, true);
    arc(profile, -0.5f, 0.5f, 6, false);
    return revolve(profile, 24);
}

MeshData plane() {
    MeshData m;
    constexpr int kCells = 10;
    for (int i = 0; i <= kCells; ++i)
        for (int j = 0; j <= kCells; ++j) {
            m.positions.emplace_back(static_cast<float>(j) - 5, 0, static_cast<float>(i) - 5);
            m.uvs.emplace_back(static_cast<float>(j) / kCells, 1 - static_cast<float>(i) / kCells);
        }
    const auto at = [](int i, int j) { return static_cast<std::size_t>(i * (kCells + 1) + j); };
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

}  // namespace engine::sdl_legacy
