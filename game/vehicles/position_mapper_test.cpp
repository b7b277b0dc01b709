// The position mapper: world position copied in every physics step, rotation left alone.
#include "game/vehicles/position_mapper.h"

#include <gtest/gtest.h>

#include "game/vehicles/vehicles_test_fixture.h"

namespace game {
namespace {

using testing::expectNear;

// Checks that the rider lands on the hook's world position after each physics step, keeps its own
// rotation, and stays put while time is stopped. The hook hangs under a moved, turned and scaled
// carrier, so its local and world positions differ.
class Mapper : public testing::VehiclesTest {};

TEST_F(Mapper, FollowerTakesTheTargetsWorldPositionEveryStepButNotItsRotation) {
    engine::SceneObject& carrier = world.CreateObject("Carrier");
    carrier.transform().setPosition({10, 0, 0});
    carrier.transform().setEulerAngles({0, 90, 0});
    carrier.transform().setLocalScale(glm::vec3(2));
    engine::SceneObject& target = world.CreateObject("Hook", &carrier.transform());
    target.transform().setLocalPosition({0, 1, 1});
    target.transform().setLocalEulerAngles({0, 0, 45});
    engine::SceneObject& rider = world.CreateObject("Rider");
    auto* m = object("Mapper").AddComponent<PositionMapper>();
    m->target = &target.transform();
    m->follower = &rider.transform();
    activate(m->gameObject());
    startPass();

    steps();
    // The local offset (0, 1, 1) doubles to (0, 2, 2), the 90 degree turn takes it to (2, 2, 0),
    // and the carrier adds 10 along x.
    expectNear(rider.transform().position(), {12, 2, 0}, 1e-4f, "first step");
    EXPECT_TRUE(testing::sameRotation(rider.transform().rotation(), glm::quat(1, 0, 0, 0)));
    carrier.transform().setPosition({-3, 0, 4});
    steps();
    expectNear(rider.transform().position(), target.transform().position(), 1e-5f, "next step");
    world.setTimeScale(0);
    carrier.transform().setPosition({0, 0, 0});
    world.frame(1.0 / 60);
    // Still the position from the carrier at (-3, 0, 4), although the hook itself has moved on.
    expectNear(rider.transform().position(), {-1, 2, 4}, 1e-4f, "no physics step while paused");
}

}  // namespace
}  // namespace game
