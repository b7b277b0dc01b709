// Spin: turns at its rate about its own axes in game time, holds still while paused or
// stopped, and goes on from where it stood when started again.
#include "game/actions/spin.h"

#include <gtest/gtest.h>

#include "game/actions/actions_test_fixture.h"

namespace game {
namespace {

class SpinTest : public testing::ActionsFixture {
protected:
    engine::SceneObject& beacon = object("Beacon");
    Spin& spin = component<Spin>(beacon, [](Spin& s) { s.degreesPerSecond = {0, 90, 0}; });

    float yaw() const { return beacon.transform().localEulerAngles().y; }
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) world.frame(1.0 / 60);
    }
};

TEST_F(SpinTest, TurnsAtItsRateAboutItsOwnAxes) {
    // Turned over on its side first: its own y axis is then the world's x.
    beacon.transform().setLocalEulerAngles({0, 0, 90});
    seconds(1);
    const glm::vec3 up = beacon.transform().up();
    EXPECT_NEAR(up.x, -1, 1e-3) << "its own up stays put while it turns about it";
    const glm::vec3 forward = beacon.transform().forward();
    EXPECT_NEAR(forward.y, 1, 1e-2) << "a second at 90 degrees a second is a quarter turn: forward now points up";
}

TEST_F(SpinTest, HoldsStillWhilePausedOrStoppedAndGoesOnFromThere) {
    seconds(1);
    EXPECT_NEAR(yaw(), 90, 0.5);
    world.setTimeScale(0);
    seconds(1);
    EXPECT_NEAR(yaw(), 90, 0.5) << "paused";
    world.setTimeScale(1);
    spin.StopSpin();
    seconds(1);
    EXPECT_NEAR(yaw(), 90, 0.5) << "stopped";
    spin.StartSpin();
    seconds(0.5);
    EXPECT_NEAR(yaw(), 135, 0.5);
}

}  // namespace
}  // namespace game
