// Collider poses follow their transforms: parents' position, rotation and scale, the
// collider's own centre and size, and changes made between fixed steps.
#include <gtest/gtest.h>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/sphere_collider.h"

namespace engine {
namespace {

using physics_testing::Journal;

class ColliderPose : public physics_testing::PhysicsTest {
protected:
    float distanceDown(glm::vec3 from) {
        auto hit = physics().Raycast(from, {0, -1, 0});
        return hit ? hit->distance : -1;
    }
};

TEST_F(ColliderPose, ChildColliderTakesItsParentsRotationAndScale) {
    // Parent turned 90 degrees about y (+x goes to -z) and scaled 2: the child at local
    // (1, 0, 0) sits at (10, 0, -2), and its centre (0, 0.5, 0) lifts the 2 m box by 1.
    SceneObject& parent = world.CreateObject("parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale(glm::vec3(2));
    make<BoxCollider>("child", {0, 0, 0}, [](BoxCollider& b) { b.center = {0, 0.5f, 0}; }, &parent.transform())
        .transform()
        .setLocalPosition({1, 0, 0});
    physics().syncTransforms();

    EXPECT_NEAR(distanceDown({10, 10, -2}), 8.0f, 1e-4f);   // top at y = 2
    EXPECT_NEAR(distanceDown({10.9f, 10, -2.9f}), 8.0f, 1e-4f);
    EXPECT_EQ(distanceDown({12, 10, 0}), -1) << "where it would be unturned";
    auto side = physics().Raycast({10, 1, -10}, {0, 0, 1});
    ASSERT_TRUE(side);
    EXPECT_NEAR(side->distance, 7.0f, 1e-4f);
    EXPECT_NEAR(side->normal.z, -1.0f, 1e-4f);
}

TEST_F(ColliderPose, MovingTheParentMovesTheColliderAtTheNextStep) {
    SceneObject& parent = world.CreateObject("parent");
    box("child", {0, 0, 0}, glm::vec3(1), false, &parent.transform());
    parent.transform().setPosition({5, 0, 0});
    step();
    EXPECT_NEAR(distanceDown({5, 10, 0}), 9.5f, 1e-4f);
    EXPECT_EQ(distanceDown({0, 10, 0}), -1);
}

TEST_F(ColliderPose, ParentCarriesAChildColliderIntoAZone) {
    record(box("zone", {0, 0, 0}, glm::vec3(2), true).gameObject());
    SceneObject& cart = world.CreateObject("cart");
    cart.transform().setPosition({6, 0, 0});
    box("load", {6, 0, 0}, glm::vec3(1), false, &cart.transform());
    step();
    cart.transform().setPosition({1, 0, 0});
    step();
    EXPECT_EQ(take(), Journal{"zone.Enter(load)"});
}

TEST_F(ColliderPose, SphereGrowsWithTheLargestScale) {
    make<SphereCollider>("ball", {0, 0, 0}, [](SphereCollider& s) { s.radius = 0.5f; })
        .transform()
        .setLocalScale({1, -3, 1});
    physics().syncTransforms();
    auto hit = physics().Raycast({-5, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);
}

TEST_F(ColliderPose, CapsuleScalesItsRadiusAcrossAndItsHeightAlong) {
    // radius 0.5 x 2 (the larger of x and z), height 4 x 1.5 along y.
    make<CapsuleCollider>("pillar", {0, 0, 0}, [](CapsuleCollider& c) {
        c.radius = 0.5f;
        c.height = 4;
    }).transform().setLocalScale({2, 1.5f, 0.5f});
    physics().syncTransforms();
    EXPECT_NEAR(distanceDown({0, 10, 0}), 7.0f, 1e-3f);
    auto side = physics().Raycast({0, 0, -5}, {0, 0, 1});
    ASSERT_TRUE(side);
    EXPECT_NEAR(side->distance, 4.0f, 1e-3f);
}

TEST_F(ColliderPose, ColliderMadeAndSizedInCodeIsFoundByTheNextQuery) {
    SceneObject& o = world.CreateObject("crate");
    auto* b = o.AddComponent<BoxCollider>();   // joins at once, still 1 m
    b->size = glm::vec3(10);
    o.transform().setPosition({0, 5, 0});
    EXPECT_NEAR(distanceDown({0, 20, 0}), 10.0f, 1e-4f);
}

TEST_F(ColliderPose, FieldChangesTakeEffectAtTheNextStep) {
    BoxCollider& b = box("crate", {0, 0, 0});
    b.size = {1, 4, 1};
    b.center = {3, 0, 0};
    step();
    EXPECT_EQ(distanceDown({0, 10, 0}), -1);
    EXPECT_NEAR(distanceDown({3, 10, 0}), 8.0f, 1e-4f);
}

}  // namespace
}  // namespace engine
