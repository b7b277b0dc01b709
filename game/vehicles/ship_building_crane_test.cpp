// The crane: the per-component clamp, travel along the camera's view and across it
// through the bodies' scale, the bounds in every step, and the follower on the follow point.
#include "game/vehicles/ship_building_crane.h"

#include <gtest/gtest.h>

#include "game/vehicles/vehicles_test_fixture.h"

namespace game {
namespace {

using testing::expectNear;

// Checks the clamp on its own as a table of values, then the whole crane in a small scene. The
// Crane fixture builds the chain of bodies and rope, sets wide bounds and activates the component.
// Its tests set the axes, run physics steps and compare local positions, the rope's scale and the
// load. Input values stay set between steps, so one call to axes() drives several steps.
TEST(CraneClamp, LimitsEachComponentTestingTheLowerBoundFirst) {
    struct Case {
        const char* what;
        glm::vec3 current, min, max, expected;
    };
    // With min 4 and max 2, a value of 3 is below min and gives 4, whereas 4 is not below min but
    // is above max and gives 2.
    const Case cases[] = {
        {"inside stays", {1, -2, 3}, {-5, -5, -5}, {5, 5, 5}, {1, -2, 3}},
        {"on the bounds stays", {-5, 5, 0}, {-5, -5, 0}, {5, 5, 0}, {-5, 5, 0}},
        {"below and above, one axis each", {-9, 9, 0}, {-5, -5, -5}, {5, 5, 5}, {-5, 5, 0}},
        {"equal bounds pin the axis", {3, 7, -1}, {-5, 2, -5}, {5, 2, 5}, {3, 2, -1}},
        {"min above max: below min gives min", {0, 3, -9}, {4, 4, 4}, {2, 2, 2}, {4, 4, 4}},
        {"min above max: at min or above gives max", {4, 4.5f, 9}, {4, 4, 4}, {2, 2, 2}, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Exact comparison works because the clamp returns one of its inputs and computes nothing
        // new.
        EXPECT_EQ(ShipBuildingCrane::Clamp(c.current, c.min, c.max), c.expected);
    }
}

// Root > body1 > body2 > rope > follow point (1 below the rope), a free camera and a
// free follower; speed 5 at 0.02 s steps, so input 1 is 0.1 units a step.
class Crane : public testing::VehiclesTest {
protected:
    engine::SceneObject& root = object("Crane");
    engine::SceneObject& body1 = world.CreateObject("Body1", &root.transform());
    // Under body1, so body1's scale also lengthens body2's travel.
    engine::SceneObject& body2 = world.CreateObject("Body2", &body1.transform());
    engine::SceneObject& rope = world.CreateObject("Rope", &body2.transform());
    engine::SceneObject& point = world.CreateObject("FollowPoint", &rope.transform());
    // The camera and the load stay outside the chain, so the crane's own motion neither turns the
    // view nor carries the load along.
    engine::SceneObject& cam = world.CreateObject("CraneCamera");
    engine::SceneObject& load = world.CreateObject("Load");
    ShipBuildingCrane& crane = *root.AddComponent<ShipBuildingCrane>();

    Crane() {
        point.transform().setLocalPosition({0, -1, 0});
        crane.body1 = &body1.transform();
        crane.body2 = &body2.transform();
        crane.rope = &rope.transform();
        crane.cam = &cam.transform();
        crane.followpoint = &point.transform();
        crane.follower = &load.transform();
        // The default bounds are all zero and would pin both bodies at the origin. These are wide
        // enough for tests that are not about limits.
        crane.body1_min = crane.body2_min = glm::vec3(-100);
        crane.body1_max = crane.body2_max = glm::vec3(100);
        crane.rope_min = glm::vec3(1);
        crane.rope_max = glm::vec3(10);
        // Only the rope's y scale reacts to input, by 0.1 a step at input 1.
        crane.rope_direction = {0, 1, 0};
        crane.speed = 5;
        crane.body1_axis = "Trolley";
        crane.body2_axis = "Bridge";
        crane.rope_axis = "Hoist";
        activate(root);
        startPass();
    }

    // Axes left out are set to zero, so a call with one value also stops the other two motions.
    void axes(float trolley, float bridge = 0, float hoist = 0) {
        input.setAxis("Trolley", trolley);
        input.setAxis("Bridge", bridge);
        input.setAxis("Hoist", hoist);
    }

    glm::vec3 p1() const { return body1.transform().localPosition(); }
    glm::vec3 p2() const { return body2.transform().localPosition(); }
    glm::vec3 ropeScale() const { return rope.transform().localScale(); }
};

TEST_F(Crane, BodiesTravelAlongAndAcrossTheCameraScaledByTheirTransforms) {
    struct Case {
        const char* what;
        float camYaw;
        glm::vec3 body1Scale, rootScale;
        float trolley, bridge;
        glm::vec3 move1, move2;   // local, after one step
    };
    // Each expected move is 0.1 times input and scale. Scaling either body1 or the root by 2 gives
    // 0.2 for both bodies, since body2 lies under both.
    const Case cases[] = {
        {"forward and right", 0, glm::vec3(1), glm::vec3(1), 1, 1, {0, 0, 0.1f}, {0.1f, 0, 0}},
        {"negative input: backwards and to the left", 0, glm::vec3(1), glm::vec3(1), -1, -1, {0, 0, -0.1f}, {-0.1f, 0, 0}},
        {"half input, half the way", 0, glm::vec3(1), glm::vec3(1), 0.5f, 0, {0, 0, 0.05f}, {0, 0, 0}},
        {"camera turned right: forward is +x, right is -z", 90, glm::vec3(1), glm::vec3(1), 1, 1, {0.1f, 0, 0}, {0, 0, -0.1f}},
        {"body of scale 2 goes twice as far, and so does the body under it", 0, glm::vec3(2), glm::vec3(1), 1, 1,
         {0, 0, 0.2f}, {0.2f, 0, 0}},
        {"a parent's scale counts too", 0, glm::vec3(1), glm::vec3(2), 1, 1, {0, 0, 0.2f}, {0.2f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same crane serves all cases, so both bodies go back to the origin before each one.
        body1.transform().setLocalPosition(glm::vec3(0));
        body2.transform().setLocalPosition(glm::vec3(0));
        body1.transform().setLocalScale(c.body1Scale);
        root.transform().setLocalScale(c.rootScale);
        cam.transform().setEulerAngles({0, c.camYaw, 0});
        axes(c.trolley, c.bridge);
        steps();
        expectNear(p1(), c.move1, 1e-5f, "body1");
        expectNear(p2(), c.move2, 1e-5f, "body2");
        EXPECT_EQ(crane.body1_input, c.trolley);
        EXPECT_EQ(crane.body2_input, c.bridge);
        expectNear(crane.direction, body2.transform().TransformVector(cam.transform().right()), 1e-5f,
                   "direction holds body2's between steps");
    }
}

TEST_F(Crane, PitchedCameraLowersTheBodyUnlessItsHeightIsPinned) {
    cam.transform().setEulerAngles({30, 0, 0});   // looking 30 degrees down
    axes(1);
    steps();
    // The 0.1 step splits into 0.1 x sin 30 = 0.05 down and 0.1 x cos 30 = 0.0866 forward.
    expectNear(p1(), {0, -0.05f, 0.0866025f}, 1e-5f, "free");

    body1.transform().setLocalPosition(glm::vec3(0));
    // Equal bounds cancel the downward part only. The forward part is not stretched to make up for
    // it, so three steps give 0.26 and not 0.3.
    crane.body1_min.y = crane.body1_max.y = 0;
    steps(3);
    expectNear(p1(), {0, 0, 3 * 0.0866025f}, 1e-5f, "pinned");
}

TEST_F(Crane, BoundsPullOutsideValuesInEvenWithoutMotion) {
    struct Case {
        const char* what;
        float speed, input;
    };
    // Both cases make the change per step zero, each through a different factor, so what moves the
    // values is the clamp alone.
    const Case cases[] = {{"no input", 5, 0}, {"speed 0", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        crane.speed = c.speed;
        body1.transform().setLocalPosition({250, 3, -250});
        body2.transform().setLocalPosition({0, 120, 0});
        rope.transform().setLocalScale({0.5f, 20, 1});
        axes(c.input, c.input, c.input);
        steps();
        // The y of 3 lies within its bounds and stays, while x and z are each pulled to the nearer
        // limit.
        EXPECT_EQ(p1(), glm::vec3(100, 3, -100));
        EXPECT_EQ(p2(), glm::vec3(0, 100, 0));
        EXPECT_EQ(ropeScale(), glm::vec3(1, 10, 1));
        steps(5);
        EXPECT_EQ(p1(), glm::vec3(100, 3, -100)) << "and then nothing moves";
        EXPECT_EQ(ropeScale(), glm::vec3(1, 10, 1));
    }
}

TEST_F(Crane, BodyHeldAgainstItsBoundStaysThereAndLeavesAtOnce) {
    crane.body1_max.z = 0.3f;
    // The first step would reach 0.35 and is held at 0.3. The excess is not stored, so one step
    // back gives 0.2 at once.
    body1.transform().setLocalPosition({0, 0, 0.25f});
    axes(1);
    steps(4);
    EXPECT_EQ(p1().z, 0.3f);
    axes(-1);
    steps();
    EXPECT_NEAR(p1().z, 0.2f, 1e-6f);
}

TEST_F(Crane, FollowerTakesTheFollowPointAfterThisStepsMotion) {
    load.transform().setEulerAngles({0, 45, 0});
    const glm::quat loadRotation = load.transform().rotation();
    rope.transform().setLocalScale(glm::vec3(1));
    // The rope would shrink to 0.9 but its minimum of 1 holds it, so the follow point stays 1
    // below while both bodies move by 0.1.
    axes(1, 1, -1);   // the rope pushes against its minimum while the bodies travel
    steps();
    EXPECT_EQ(ropeScale(), glm::vec3(1));
    expectNear(load.transform().position(), {0.1f, -1, 0.1f}, 1e-5f, "after the first step");
    axes(0, 0, 1);
    steps();
    EXPECT_NEAR(ropeScale().y, 1.1f, 1e-6f);
    expectNear(load.transform().position(), point.transform().position(), 1e-6f, "the lengthened rope");
    // A rope scale of 1.1 stretches the point's local offset of -1 to -1.1. With their axes at
    // zero, the bodies keep their 0.1.
    expectNear(load.transform().position(), {0.1f, -1.1f, 0.1f}, 1e-5f, "the lengthened rope");
    EXPECT_TRUE(testing::sameRotation(load.transform().rotation(), loadRotation)) << "only the position is written";
}

TEST_F(Crane, InactiveCraneFreezesAndResumesFromThere) {
    axes(1);
    steps();
    root.SetActive(false);
    load.transform().setPosition({7, 7, 7});
    // The trolley axis is still at 1 during these steps, so a crane that kept running would show
    // it in its position.
    steps(5);
    EXPECT_NEAR(p1().z, 0.1f, 1e-6f);
    EXPECT_EQ(load.transform().position(), glm::vec3(7, 7, 7)) << "the follower stays where it was put";
    root.SetActive(true);
    steps();
    // One step beyond the 0.1 held during the pause: the five inactive steps are not made up for.
    EXPECT_NEAR(p1().z, 0.2f, 1e-6f);
}

}  // namespace
}  // namespace game
