// Ground alignment: the height set from the ray down, the slope as the target rotation and
// the turn towards it, and what stays without ground.
#include "game/vehicles/align_ai.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/physics/box_collider.h"
#include "game/vehicles/vehicles_test_fixture.h"

namespace game {
namespace {

using testing::expectNear;

// Pose and component are both in place before activate, so the first frame already sees the truck
// at its given height and heading.
class Align : public testing::VehiclesTest {
protected:
    AlignAI& aligner(glm::vec3 at, float yaw = 0) {
        engine::SceneObject& o = object("Truck", at);
        o.transform().setEulerAngles({0, yaw, 0});
        auto* a = o.AddComponent<AlignAI>();
        activate(o);
        return *a;
    }
};

TEST(AlignHeight, MovesToATenthAboveTheHitExceptAtExactlyOne) {
    struct Case {
        float distance, change;
    };
    // Below 1 the change is 0.1 - d, so 0.6 goes down 0.5 while 0.05 goes up 0.05. Above 1 it is
    // -(d - 0.1), so 3 gives -2.9. The two values beside 1 both give about -0.9, which shows the
    // zero at 1 is a single point and not a band.
    const Case cases[] = {{0.6f, -0.5f}, {0.05f, 0.05f}, {3, -2.9f}, {1, 0}, {1.0001f, -0.9001f}, {0.9999f, -0.8999f}};
    for (const Case& c : cases) EXPECT_NEAR(AlignAI::heightChange(c.distance), c.change, 1e-6f) << "d = " << c.distance;
}

// A ray never measures exactly 1, so the rule's d = 1 case is the table above.
TEST_F(Align, EndsATenthAboveTheGroundBelowIt) {
    ground();   // top face at y = 0
    struct Case {
        const char* what;
        float height, expected;
    };
    // With the ground at y = 0 the starting height is also the ray's distance: 4.9 drops 4.8 and
    // lands at 0.1, while 5.5 is beyond kProbeLength and stays put.
    const Case cases[] = {
        {"d < 1: 0.6 up moves down 0.5", 0.6f, 0.1f},
        {"d > 1: 3 up moves down 2.9", 3, 0.1f},
        {"d just under 5", 4.9f, 0.1f},
        {"no ground within 5", 5.5f, 5.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AlignAI& a = aligner({3, c.height, -2});
        // One frame is enough, because LateUpdate applies the height change in full; the rotation
        // is what eases.
        world.frame(1.0 / 60);
        const glm::vec3 p = a.transform().position();
        EXPECT_NEAR(p.y, c.expected, 1e-4f);
        EXPECT_EQ(p.x, 3);
        EXPECT_EQ(p.z, -2);
        world.DestroyImmediate(a.gameObject());
    }
}

TEST_F(Align, MovesOnlyItsLocalHeightUnderARaisedParent) {
    ground();
    engine::SceneObject& deck = world.CreateObject("Deck");
    deck.transform().setPosition({0, 2, 0});
    // The truck starts at world y 4, which is local y 2 on the deck. The ray measures 4, so local
    // y falls by 3.9 to -1.9, and the deck's 2 brings that back to 0.1 in the world.
    engine::SceneObject& o = object("Truck", {0, 4, 0}, &deck.transform());
    o.AddComponent<AlignAI>();
    activate(o);
    world.frame(1.0 / 60);
    EXPECT_NEAR(o.transform().localPosition().y, 2 - 3.9f, 1e-4f) << "local y less (d - 0.1)";
    EXPECT_NEAR(o.transform().position().y, 0.1f, 1e-4f);
}

TEST_F(Align, TurnsTowardsTheSlopeKeepingItsHeading) {
    auto& slope = box("Slope", {0, -0.5f, 0}, {50, 1, 50});
    slope.transform().setEulerAngles({-20, 0, 0});   // rises towards +z
    AlignAI& a = aligner({0, 2, 0});
    const glm::quat before = a.transform().rotation();
    // Update runs before LateUpdate, so the target found in this frame can't turn the truck until
    // the next one.
    world.frame(1.0 / 60);
    EXPECT_TRUE(testing::sameRotation(a.transform().rotation(), before)) << "no target in the first frame's update";
    const glm::vec3 n = slope.transform().up();
    const glm::quat target = a.targetRotation;
    expectNear(target * glm::vec3(0, 1, 0), n, 1e-4f, "up is the ground normal");
    // For a forward of (0, 0, 1), its dot product with n is n.z, so this is the same projection
    // onto the slope that LateUpdate makes.
    expectNear(target * glm::vec3(0, 0, 1), glm::normalize(glm::vec3(0, 0, 1) - n.z * n), 1e-4f,
               "forward is the old forward along the ground");

    world.frame(1.0 / 60);
    const float turned = glm::degrees(glm::angle(glm::inverse(before) * a.transform().rotation()));
    // The slerp share is 2 / 60, so the first turn covers 20 / 30, about 0.67 degrees.
    EXPECT_NEAR(turned, 20 * 2.0f / 60, 0.01f) << "a slerp by 2 x the frame time";
    // Every frame leaves 29/30 of the remaining angle; after 300 frames less than 0.001 of the 20
    // degrees is left.
    for (int i = 0; i < 300; ++i) world.frame(1.0 / 60);
    expectNear(a.transform().up(), n, 1e-3f, "settled on the slope");
}

TEST_F(Align, WithoutGroundItKeepsItsHeightAndItsLastTarget) {
    // The pad reaches 2 units from the origin along x and z, so x = 20 further down has nothing
    // below it.
    box("Pad", {0, -0.5f, 0}, {4, 1, 4});
    AlignAI& a = aligner({0, 2, 0}, 90);
    nlohmann::json before;
    a.dumpState(before);
    EXPECT_TRUE(before["targetRotation"].is_null());
    world.frame(1.0 / 60);
    const glm::quat target = a.targetRotation;
    expectNear(target * glm::vec3(0, 0, 1), {1, 0, 0}, 1e-4f, "facing +x on flat ground");

    a.transform().setPosition({20, 3, 0});   // off the pad
    // A heading other than the stored target's makes the last check meaningful: LateUpdate takes
    // fwd before it tests for a hit, so fwd follows the object while the target stays.
    a.transform().setEulerAngles({0, 0, 0});
    for (int i = 0; i < 10; ++i) world.frame(1.0 / 60);
    EXPECT_EQ(a.transform().position().y, 3);
    EXPECT_TRUE(testing::sameRotation(a.targetRotation, target));
    expectNear(a.fwd, a.transform().forward(), 1e-5f, "fwd is still taken every frame");
}

}  // namespace
}  // namespace game
