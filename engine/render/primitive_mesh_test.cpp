// The primitive meshes: closed solids of the expected size whose triangles all face out, with
// normals that point out of the surface (smooth on round parts), and a plane facing up; back-
// face culling and lighting rely on both.
#include "engine/render/primitive_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

struct Solid {
    const char* name;
    PrimitiveMesh mesh;
    glm::vec3 extent;   // bounding box size
    float volume;
    float tolerance;    // relative; a faceted round shape is a little smaller than the true one
};

const Solid kSolids[] = {
    {"box", PrimitiveMesh::box, {1, 1, 1}, 1, 1e-5f},
    {"sphere", PrimitiveMesh::sphere, {1, 1, 1}, glm::pi<float>() / 6, 0.05f},
    {"cylinder", PrimitiveMesh::cylinder, {1, 2, 1}, glm::pi<float>() * 0.25f * 2, 0.03f},
    {"capsule", PrimitiveMesh::capsule, {1, 2, 1}, glm::pi<float>() * (0.25f + 1.0f / 6), 0.05f},
};

glm::vec3 at(const MeshData& m, std::size_t i) { return m.vertices[m.indices[i]].position; }

// Signed volume by the divergence theorem: positive only when the surface is closed and
// every triangle winds outwards.
float signedVolume(const MeshData& m) {
    double v = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) v += glm::dot(at(m, t), glm::cross(at(m, t + 1), at(m, t + 2)));
    return static_cast<float>(v / 6);
}

TEST(PrimitiveMesh, SolidsAreClosedOutwardFacingAndOfTheirSize) {
    for (const Solid& s : kSolids) {
        SCOPED_TRACE(s.name);
        const MeshData& m = primitiveMesh(s.mesh);
        ASSERT_GT(m.triangleCount(), 0u);
        ASSERT_EQ(m.indices.size() % 3, 0u);
        const Bounds b = m.bounds();
        EXPECT_NEAR(glm::length(b.max - b.min - s.extent), 0, 1e-4f);
        EXPECT_NEAR(glm::length(b.max + b.min), 0, 1e-4f) << "centred on the origin";
        EXPECT_TRUE(m.closed()) << "the shadow pass culls a closed mesh's far side";
        const float v = signedVolume(m);
        EXPECT_GT(v, 0) << "triangles face inwards";
        EXPECT_NEAR(v / s.volume, 1, s.tolerance);
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const glm::vec3 c = (at(m, t) + at(m, t + 1) + at(m, t + 2)) / 3.0f;
            const glm::vec3 face = glm::normalize(glm::cross(at(m, t + 1) - at(m, t), at(m, t + 2) - at(m, t)));
            ASSERT_GT(glm::dot(face, c), 0) << "triangle " << t / 3 << " winds inwards";
            for (std::size_t k = 0; k < 3; ++k) {
                const glm::vec3 n = m.vertices[m.indices[t + k]].normal;
                ASSERT_NEAR(glm::length(n), 1, 1e-4f);
                // A corner's normal leans the way its face does (smooth normals differ from
                // the face's by at most the facets' angle).
                ASSERT_GT(glm::dot(n, face), 0.7f) << "triangle " << t / 3 << " corner " << k;
            }
        }
    }
}

TEST(PrimitiveMesh, RoundSurfacesAreSmoothAndEdgesSharp) {
    // The sphere's normals point straight out of its centre; the cylinder's rim has a corner
    // with the cap's normal (up) and one with the side's (out) at the same place.
    for (const gl::MeshVertex& v : primitiveMesh(PrimitiveMesh::sphere).vertices)
        ASSERT_NEAR(glm::dot(v.normal, glm::normalize(v.position)), 1, 1e-4f);
    bool up = false, out = false;
    for (const gl::MeshVertex& v : primitiveMesh(PrimitiveMesh::cylinder).vertices) {
        if (std::abs(v.position.y - 1) > 1e-5f || std::abs(v.position.x - 0.5f) > 1e-5f) continue;
        up = up || glm::length(v.normal - glm::vec3(0, 1, 0)) < 1e-4f;
        out = out || glm::length(v.normal - glm::vec3(1, 0, 0)) < 1e-4f;
    }
    EXPECT_TRUE(up && out);
}

// A closed surface has no edge run one way only; the corners are joined by position, as a
// box's are where its faces meet with different normals.
TEST(PrimitiveMesh, ClosedOnlyWithoutAHoleOrAFlippedTriangle) {
    const MeshData& box = primitiveMesh(PrimitiveMesh::box);
    MeshData holed = box;
    holed.indices.resize(holed.indices.size() - 3);
    MeshData flipped = box;
    std::swap(flipped.indices[0], flipped.indices[1]);
    MeshData doubled = primitiveMesh(PrimitiveMesh::plane);   // a sheet with both faces: closed, nothing behind it
    const std::size_t n = doubled.indices.size();
    for (std::size_t t = 0; t < n; t += 3)
        doubled.indices.insert(doubled.indices.end(), {doubled.indices[t], doubled.indices[t + 2], doubled.indices[t + 1]});
    const struct {
        const char* name;
        const MeshData& mesh;
        bool closed;
    } cases[] = {{"box", box, true},          {"box with a triangle gone", holed, false},
                 {"box with a triangle flipped", flipped, false}, {"plane", primitiveMesh(PrimitiveMesh::plane), false},
                 {"plane with both faces", doubled, true},        {"nothing", MeshData{}, false}};
    for (const auto& c : cases) EXPECT_EQ(c.mesh.closed(), c.closed) << c.name;
}

TEST(PrimitiveMesh, PlaneIsTenByTenFacingUp) {
    const MeshData& m = primitiveMesh(PrimitiveMesh::plane);
    float area = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::vec3 n = glm::cross(at(m, t + 1) - at(m, t), at(m, t + 2) - at(m, t));
        EXPECT_GT(n.y, 0) << "triangle " << t / 3;
        area += glm::length(n) / 2;
    }
    EXPECT_NEAR(area, 100, 1e-3f);
    for (const gl::MeshVertex& v : m.vertices) {
        EXPECT_FLOAT_EQ(v.position.y, 0);
        EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
    }
}

}  // namespace
}  // namespace engine
