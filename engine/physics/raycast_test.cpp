// Ray casts: the nearest solid surface with its distance, point and normal; triggers,
// masked layers and colliders out of the world are passed through.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/sphere_collider.h"

namespace engine {
namespace {

using physics_testing::PhysicsTest;

// Builds colliders in code, casts a ray without running a step in between, and checks what comes
// back, so the tests rest on the query bringing newly joined colliders up to date by itself. Two
// parameterized suites run one body over a table: RaySurface over shapes whose distance and normal
// are worked out by hand, RayLayers over pairs of layer and mask. In the plain tests a box made
// without a size is a unit cube, so one centred at z = 5 shows its near face at 4.5.
class Raycasts : public PhysicsTest {};

void expectNear(glm::vec3 got, glm::vec3 want, float tol, const char* what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

// One shape and the ray cast at it. `direction` need not have unit length; `distance` is in metres
// along its normalized form.
struct SurfaceCase {
    const char* name;
    std::function<void(SceneObject&)> build;
    glm::vec3 origin, direction;
    float distance;
    glm::vec3 normal;
};

class RaySurface : public PhysicsTest, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(RaySurface, ReportsDistancePointAndNormal) {
    const SurfaceCase& c = GetParam();
    SceneObject& o = world.CreateObject("target");
    // The collider joins the world only when the object is switched on again, by which time
    // `build` has set its pose and size.
    o.SetActive(false);
    c.build(o);
    o.SetActive(true);
    auto hit = physics().Raycast(c.origin, c.direction);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, o.GetComponent<Collider>());
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    // The expected point is derived from the expected distance, so the two reported values must
    // agree with each other as well as with the table.
    expectNear(hit->point, c.origin + glm::normalize(c.direction) * c.distance, 1e-3f, "point");
    expectNear(hit->normal, c.normal, 1e-3f, "normal");
}

const float kDiag = std::sqrt(0.5f);

// GroundTop casts with a direction of length 3 and still expects 5, not 5/3. For the sphere, a ray
// 0.6 off the centre meets it sqrt(1 - 0.36) = 0.8 before the centre, at 10 - 0.8 = 9.2. For the
// capsule, the ray passes 0.2 above the cap's centre, so it hits sqrt(0.25 - 0.04) = sqrt(0.21)
// before x = 4, with a normal whose y is 0.2 / 0.5 = 0.4.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RaySurface,
    ::testing::Values(
        SurfaceCase{"GroundTop",
                    [](SceneObject& o) {
                        o.transform().setPosition({0, -0.5f, 0});
                        o.AddComponent<BoxCollider>()->size = {10, 1, 10};
                    },
                    {1, 5, 2}, {0, -3, 0}, 5, {0, 1, 0}},
        // A 2 x 2 box turned 45 degrees about z: the ray at y = 0.5 meets the upper-left face.
        SurfaceCase{"TurnedBoxFace",
                    [](SceneObject& o) {
                        o.transform().setEulerAngles({0, 0, 45});
                        o.AddComponent<BoxCollider>()->size = glm::vec3(2);
                    },
                    {-5, 0.5f, 0}, {1, 0, 0}, 5 - (std::sqrt(2.0f) - 0.5f), {-kDiag, kDiag, 0}},
        SurfaceCase{"Sphere",
                    [](SceneObject& o) {
                        o.transform().setPosition({0, 0, 10});
                        o.AddComponent<SphereCollider>()->radius = 1;
                    },
                    {0, 0.6f, 0}, {0, 0, 1}, 9.2f, {0, 0.6f, -0.8f}},
        // Above the straight part (|y| <= 1) the ray meets the upper cap, centred at y = 1.
        SurfaceCase{"CapsuleCap",
                    [](SceneObject& o) {
                        o.transform().setPosition({4, 0, 0});
                        auto* c = o.AddComponent<CapsuleCollider>();
                        c->radius = 0.5f;
                        c->height = 3;
                    },
                    {0, 1.2f, 0}, {1, 0, 0}, 4 - std::sqrt(0.21f), {-std::sqrt(0.21f) / 0.5f, 0.4f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The nearest box is created between the other two, so neither the first nor the last one made
// would pass. The box behind the origin is as close as the right one and shows that the ray runs
// one way.
TEST_F(Raycasts, RayHitsTheNearestOfSeveral) {
    box("far", {0, 0, 10});
    BoxCollider& near = box("near", {0, 0, 5});
    box("behind", {0, 0, -5});
    auto hit = physics().Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &near);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    expectNear(hit->normal, {0, 0, -1}, 1e-4f, "normal");
}

TEST_F(Raycasts, RayPassesThroughTriggers) {
    box("zone", {0, 0, 3}, glm::vec3(2), true);
    BoxCollider& wall = box("wall", {0, 0, 6});
    auto hit = physics().Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &wall);
}

// The wall's near face is at 5.5, between the two limits.
TEST_F(Raycasts, RayStopsAtMaxDistance) {
    box("wall", {0, 0, 6});
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 5.4f));
    EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 5.6f));
}

// The room spans z = -2 to 2 around the origin, and its far wall is not reported from within.
TEST_F(Raycasts, RayStartingInsideAColliderPassesOutOfIt) {
    box("room", {0, 0, 0}, glm::vec3(4));
    BoxCollider& wall = box("wall", {0, 0, 6});
    auto hit = physics().Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &wall);
}

// A full ray from z = -5 would meet this box after 3 m, so each miss comes from the zero direction
// or the limit.
TEST_F(Raycasts, DegenerateRaysHitNothing) {
    box("wall", {0, 0, 0}, glm::vec3(4));
    EXPECT_FALSE(physics().Raycast({0, 0, -5}, {0, 0, 0}));
    EXPECT_FALSE(physics().Raycast({0, 0, -5}, {0, 0, 1}, 0));
    EXPECT_FALSE(physics().Raycast({0, 0, -5}, {0, 0, 1}, -1));
}

// No step runs between the switches and the casts: leaving and joining the world shows in the very
// next query.
TEST_F(Raycasts, CollidersOutOfTheWorldAreNotHit) {
    BoxCollider& wall = box("wall", {0, 0, 5});
    wall.setEnabled(false);
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}));
    wall.setEnabled(true);
    EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}));
    wall.gameObject().SetActive(false);
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}));
}

struct LayerCase {
    const char* name;
    int layer;
    LayerMask mask;
    bool hit;
};

class RayLayers : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(RayLayers, HitOnlyLayersInTheMask) {
    BoxCollider& wall = box("wall", {0, 0, 5});
    wall.gameObject().setLayer(GetParam().layer);
    EXPECT_EQ(physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, GetParam().mask).has_value(), GetParam().hit);
}

// Layer 31 needs the unsigned 1u, as it is the top bit of a 32-bit mask. Layer 40 has no bit there
// and is missed even with kAllLayers.
INSTANTIATE_TEST_SUITE_P(
    Masks, RayLayers,
    ::testing::Values(LayerCase{"DefaultLayerDefaultMask", 0, kDefaultRaycastLayers, true},
                      LayerCase{"IgnoreRaycastDefaultMask", kIgnoreRaycastLayer, kDefaultRaycastLayers, false},
                      LayerCase{"IgnoreRaycastAllLayers", kIgnoreRaycastLayer, kAllLayers, true},
                      LayerCase{"LayerMaskedOut", 5, kAllLayers & ~(1u << 5), false},
                      LayerCase{"OnlyThatLayer", 31, 1u << 31, true},
                      LayerCase{"LayerOutOfRange", 40, kAllLayers, false}),
    [](const auto& info) { return std::string(info.param.name); });

// "b" is made before "a", so the order must come from the distance. The direction has length 2,
// yet the distances are in metres. The trigger and the box beside the ray are left out.
TEST_F(Raycasts, RaycastAllReportsEveryHitNearestFirst) {
    box("b", {0, 0, 10});
    box("zone", {0, 0, 7}, glm::vec3(1), true);
    box("a", {0, 0, 4});
    box("aside", {3, 0, 7});
    auto hits = physics().RaycastAll({0, 0, 0}, {0, 0, 2});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "a");
    EXPECT_NEAR(hits[0].distance, 3.5f, 1e-4f);
    EXPECT_EQ(hits[1].collider->gameObject().name(), "b");
    EXPECT_NEAR(hits[1].distance, 9.5f, 1e-4f);
}

}  // namespace
}  // namespace engine
