// The primitive meshes: closed solids of the expected size whose triangles all face out,
// and a plane facing up; the renderer's back-face test and lighting rely on both.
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

// Signed volume by the divergence theorem: positive only when the surface is closed and
// every triangle winds outwards.
float signedVolume(const MeshData& m) {
    double v = 0;
    for (const auto& t : m.triangles)
        v += glm::dot(m.positions[t[0]], glm::cross(m.positions[t[1]], m.positions[t[2]]));
    return static_cast<float>(v / 6);
}

TEST(PrimitiveMesh, SolidsAreClosedOutwardFacingAndOfTheirSize) {
    for (const Solid& s : kSolids) {
        SCOPED_TRACE(s.name);
        const MeshData& m = primitiveMesh(s.mesh);
        ASSERT_FALSE(m.triangles.empty());
        ASSERT_EQ(m.faceNormals.size(), m.triangles.size());
        ASSERT_EQ(m.uvs.size(), m.positions.size());
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (glm::vec3 p : m.positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        EXPECT_NEAR(glm::length(hi - lo - s.extent), 0, 1e-4f);
        EXPECT_NEAR(glm::length(hi + lo), 0, 1e-4f) << "centred on the origin";
        const float v = signedVolume(m);
        EXPECT_GT(v, 0) << "triangles face inwards";
        EXPECT_NEAR(v / s.volume, 1, s.tolerance);
        // Each face normal points away from the centre, as the winding does.
        for (std::size_t i = 0; i < m.triangles.size(); ++i) {
            const auto& t = m.triangles[i];
            const glm::vec3 c = (m.positions[t[0]] + m.positions[t[1]] + m.positions[t[2]]) / 3.0f;
            ASSERT_GT(glm::dot(m.faceNormals[i], c), 0) << "triangle " << i;
        }
    }
}

TEST(PrimitiveMesh, PlaneIsTenByTenFacingUp) {
    const MeshData& m = primitiveMesh(PrimitiveMesh::plane);
    float area = 0;
    for (std::size_t i = 0; i < m.triangles.size(); ++i) {
        const auto& t = m.triangles[i];
        const glm::vec3 n = glm::cross(m.positions[t[1]] - m.positions[t[0]], m.positions[t[2]] - m.positions[t[0]]);
        EXPECT_GT(n.y, 0) << "triangle " << i;
        EXPECT_NEAR(glm::length(m.faceNormals[i] - glm::vec3(0, 1, 0)), 0, 1e-5f);
        area += glm::length(n) / 2;
    }
    EXPECT_NEAR(area, 100, 1e-3f);
    for (glm::vec3 p : m.positions) EXPECT_FLOAT_EQ(p.y, 0);
}

}  // namespace
}  // namespace engine
