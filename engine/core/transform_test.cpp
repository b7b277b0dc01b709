// Euler order, ranges, handedness and the direction helpers.
#include "engine/core/transform.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace engine {
namespace {

// Pins down the rotation and space conventions of Transform with small poses whose results can be
// worked out by hand. The first two tests call the static Euler conversions directly; the others
// place objects in a World, pose them and read back directions and positions. Each of those builds
// its World on the stack, so that it is gone before the next test makes one: the constructor
// throws while another World exists.
void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformEuler, RoundTripsIntoZeroTo360) {
    struct Case { glm::vec3 in, out; };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{10, 370, 0}, {10, 10, 0}},
        {{0, 180, 0}, {0, 180, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        glm::vec3 e = Transform::toEuler(Transform::fromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            // The error is measured around the circle: for an expected 0, a result of 359.9999
            // gives d = 359.9999 and min(d, 360 - d) = 0.0001, which passes.
            float d = std::fmod(std::abs(e[i] - c.out[i]), 360.0f);
            EXPECT_LT(std::min(d, 360 - d), 1e-3f);
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
    }
}

TEST(TransformEuler, AppliedZThenXThenY) {
    // Rotating (0,0,1) by x=90 then y=90: x=90 tips forward to down (0,-1,0); y leaves it.
    // Rotating (1,0,0) by z=90 gives up (0,1,0), x=90 gives forward (0,0,1), y=90 gives right (1,0,0).
    glm::quat q = Transform::fromEuler({90, 90, 90});
    expectNear(q * glm::vec3(0, 0, 1), {0, -1, 0});
    expectNear(q * glm::vec3(1, 0, 0), {1, 0, 0});
}

TEST(TransformEuler, PositiveYawTurnsForwardTowardsRight) {
    World w;
    SceneObject& o = w.CreateObject("o");
    o.transform().setEulerAngles({0, 90, 0});
    expectNear(o.transform().forward(), {1, 0, 0});
    expectNear(o.transform().right(), {0, 0, -1});
    o.transform().setEulerAngles({90, 0, 0});   // positive pitch looks down
    expectNear(o.transform().forward(), {0, -1, 0});
}

TEST(TransformSpace, DirectionVectorAndPointDiffer) {
    World w;
    SceneObject& o = w.CreateObject("o");
    o.transform().setPosition({5, 0, 0});
    o.transform().setEulerAngles({0, 90, 0});
    o.transform().setLocalScale({2, 2, 2});
    // The direction takes just the rotation, the vector also the scale of 2, the point the
    // position as well: 1, then 2, then 5 + 2 = 7 along x.
    expectNear(o.transform().TransformDirection({0, 0, 1}), {1, 0, 0});
    expectNear(o.transform().TransformVector({0, 0, 1}), {2, 0, 0});
    expectNear(o.transform().TransformPoint({0, 0, 1}), {7, 0, 0});
    expectNear(o.transform().InverseTransformPoint({7, 0, 0}), {0, 0, 1});
}

TEST(TransformSpace, RotateSelfVersusWorldAndRotateAround) {
    World w;
    SceneObject& o = w.CreateObject("o");
    o.transform().setEulerAngles({90, 0, 0});
    // About its own pitched up axis, (0,0,1), the same turn would swing forward to (1,0,0).
    o.transform().Rotate({0, 1, 0}, 90, Space::World);
    expectNear(o.transform().forward(), {0, -1, 0});   // looking down, yaw about world up keeps it
    SceneObject& p = w.CreateObject("p");
    p.transform().setPosition({1, 0, 0});
    p.transform().RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    expectNear(p.transform().position(), {0, 0, -1});
    expectNear(p.transform().forward(), {1, 0, 0});
}

TEST(TransformSpace, LookAtPointsForwardAtTarget) {
    World w;
    SceneObject& o = w.CreateObject("o");
    o.transform().setPosition({1, 1, 1});
    o.transform().LookAt({1, 1, 11});
    expectNear(o.transform().forward(), {0, 0, 1});
    o.transform().LookAt({11, 1, 1});
    expectNear(o.transform().forward(), {1, 0, 0});
    glm::quat before = o.transform().rotation();
    o.transform().LookAt({1, 11, 1});   // straight along the up hint: unchanged
    // The dot is 1 when the sign matches too; the same orientation stored as the negated
    // quaternion would give -1.
    EXPECT_NEAR(glm::dot(before, o.transform().rotation()), 1.0f, 1e-5f);
}

TEST(TransformSpace, ChildWorldPoseFollowsParent) {
    World w;
    SceneObject& parent = w.CreateObject("parent");
    SceneObject& child = w.CreateObject("child", &parent.transform());
    child.transform().setLocalPosition({0, 0, 2});
    parent.transform().setPosition({1, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    expectNear(child.transform().position(), {3, 0, 0});
    // The world offset from the parent is (0,0,5). The parent's yaw of 90 puts its local x along
    // world -z, so the offset becomes -5 on local x.
    child.transform().setPosition({1, 0, 5});
    expectNear(child.transform().localPosition(), {-5, 0, 0});
}

}  // namespace
}  // namespace engine
