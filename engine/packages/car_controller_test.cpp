// The car: throttle, brakes and steering from the input axes while the player drives it,
// nothing from them while not, and the character mover stopping it at walls.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/packages/car_controller.h"
#include "engine/packages/packages_fixture.h"

namespace engine {
namespace {

using packages_testing::PackagesTest;

class Car : public PackagesTest {
protected:
    // The character controller goes on before the car and before activate(), so it is already
    // there when CarController::Awake binds its mover to the object.
    CarController& car(glm::vec3 position = glm::vec3(0), float yaw = 0, bool withController = false) {
        SceneObject& o = object("Car", position);
        o.transform().setEulerAngles({0, yaw, 0});
        if (withController) controller(o);
        auto* c = o.AddComponent<CarController>();
        activate(o);
        return *c;
    }

    // Sets both axes: leaving out the second argument centres the steering.
    void axes(float vertical, float horizontal = 0) {
        input.setAxis("Vertical", vertical);
        input.setAxis("Horizontal", horizontal);
    }

    // Degrees from +z towards +x, so a yaw of 90 faces +x. The result wraps at 180, so differences
    // are only meaningful for turns that stay clear of it.
    static float heading(const CarController& c) {
        glm::vec3 f = c.transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

TEST_F(Car, AcceleratesAlongItsForwardWhileThePlayerDrives) {
    CarController& c = car({0, 0, 0}, 90);
    c.SetPlayerControl(true);
    axes(1);
    frames(60);
    // 8 units/s² for one second, integrated frame by frame.
    EXPECT_NEAR(c.speed(), 8, 1e-3f);
    const glm::vec3 p = c.transform().position();
    // Update accelerates before it moves, so frame n covers 8n/60 * 1/60 units. The sum of 1 to 60
    // is 1830, which gives 4.07 rather than the 4 of continuous motion.
    EXPECT_NEAR(p.x, 8.0f * 1830 / 3600, 1e-3f);
    EXPECT_NEAR(p.z, 0, 1e-4f);
    // From 8 to 20 takes 1.5 s, or 90 frames; the clamp has to hold the rest.
    frames(120);
    EXPECT_FLOAT_EQ(c.speed(), c.maxSpeed) << "held at top speed";
}

TEST_F(Car, IgnoresTheAxesWithoutPlayerControl) {
    CarController& c = car();
    axes(1, 1);
    frames(60);
    EXPECT_EQ(c.speed(), 0);
    EXPECT_EQ(c.transform().position(), glm::vec3(0));
    EXPECT_NEAR(heading(c), 0, 1e-4f);
}

TEST_F(Car, CoastsToAStopWhenControlIsSwitchedOff) {
    CarController& c = car();
    c.SetPlayerControl(true);
    axes(1, 1);
    frames(120);
    const float speedAtExit = c.speed();
    const glm::vec3 exitPoint = c.transform().position();
    const float headingAtExit = heading(c);
    c.SetPlayerControl(false);
    frames(60);
    EXPECT_NEAR(c.speed(), speedAtExit - c.coastDeceleration, 1e-3f) << "slows without the throttle";
    EXPECT_GT(glm::length(c.transform().position() - exitPoint), 5.0f) << "still rolling";
    EXPECT_NEAR(heading(c), headingAtExit, 1e-3f) << "the steering is ignored too";
    // About 13 units/s are left, gone after 13 / 3 = 4.3 s or some 260 frames. Coasting lands on
    // the target exactly, hence the exact comparison with zero.
    frames(400);
    EXPECT_EQ(c.speed(), 0);
    const glm::vec3 rest = c.transform().position();
    frames(10);
    EXPECT_EQ(c.transform().position(), rest);
}

TEST_F(Car, BrakesAgainstTheMotionThenReverses) {
    CarController& c = car();
    c.SetPlayerControl(true);
    axes(1);
    frames(120);   // 16 units/s
    axes(-1);
    frames(30);
    EXPECT_NEAR(c.speed(), 16 - 0.5f * c.brakeDeceleration, 0.2f);
    frames(60);    // stopped after one second of braking, then half a second of reverse
    // The frame that brakes to zero does not yet reverse, and rounding can cost one frame more,
    // worth 8 / 60 = 0.13 units/s; the tolerance covers that.
    EXPECT_NEAR(c.speed(), -0.5f * c.acceleration, 0.2f);
    frames(120);
    EXPECT_FLOAT_EQ(c.speed(), -c.maxReverseSpeed);
}

struct SteerCase {
    const char* name;
    float cruise;     // steady speed while steering, units/s (maxSpeed 20)
    float steer;
    float degreesPerSecond;
};

class Steering : public Car, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(Steering, TurnsAtARateScaledBySpeed) {
    const SteerCase& s = GetParam();
    CarController& c = car();
    c.SetPlayerControl(true);
    // Reach the cruising speed, then hold it: no acceleration, throttle kept on.
    const float throttle = s.cruise > 0 ? 1.0f : s.cruise < 0 ? -1.0f : 0.0f;
    // The speed limit serves as the cruise control: the clamp in accelerate() pins the car to
    // exactly this speed. The 300 frames are 5 s, twice what reaching 20 at 8 units/s² needs.
    c.maxSpeed = s.cruise > 0 ? s.cruise : 20;
    c.maxReverseSpeed = s.cruise < 0 ? -s.cruise : 6;
    axes(throttle);
    frames(300);
    ASSERT_NEAR(c.speed(), s.cruise, 1e-4f);
    // Steering scales with speed / maxSpeed, so the limit must be back at 20 before turning: a car
    // at 10 then turns at half rate instead of full. Acceleration goes to 0 so that the raised
    // limit does not let it speed up.
    c.maxSpeed = 20;
    c.acceleration = 0;
    const float before = heading(c);
    // The throttle stays on because a released one would coast and lower the speed during the
    // measurement.
    axes(throttle, s.steer);
    frames(30);
    // 30 frames are half a second: reversing at 6 gives -6 / 20 * 60 = -18 degrees per second, so
    // -9 here.
    EXPECT_NEAR(heading(c) - before, s.degreesPerSecond * 0.5f, 1e-2f);
}

// turnRate 60 degrees per second at full speed (20).
INSTANTIATE_TEST_SUITE_P(
    Speeds, Steering,
    ::testing::Values(SteerCase{"Standing", 0, 1, 0},
                      SteerCase{"FullSpeedRight", 20, 1, 60},
                      SteerCase{"HalfSpeedLeft", 10, -1, -30},
                      SteerCase{"HalfSteer", 20, 0.5f, 30},
                      SteerCase{"ReversingTurnsTheOtherWay", -6, 1, -18}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Car, ControlSwitchIsBindable) {
    CarController& c = car();
    // Looked up by the name registered in reflect(), so changing that string fails here even if
    // the method itself stays.
    const OpInfo* op = typeOf<CarController>().op("SetPlayerControl", ArgKind::Bool);
    ASSERT_NE(op, nullptr);
    op->call(&c, Arg::of(true));
    EXPECT_TRUE(c.playerControl);
    op->call(&c, Arg::of(false));
    EXPECT_FALSE(c.playerControl);
}

TEST_F(Car, WithACharacterControllerItFallsToTheGroundAndStopsAtAWall) {
    ground();
    box("Wall", {0, 1, 12}, {20, 4, 1});   // face at z = 11.5
    CarController& c = car({0, 1, 0}, 0, true);
    frames(60);
    EXPECT_NEAR(c.transform().position().y, 0.02f, 5e-3f) << "landed, the skin above the ground";
    c.SetPlayerControl(true);
    axes(1);
    frames(300);
    const glm::vec3 p = c.transform().position();
    EXPECT_NEAR(p.z, 11.5f - 0.5f - 0.02f, 5e-3f);
    EXPECT_NEAR(p.y, 0.02f, 5e-3f);
    // Full throttle adds 8 / 60 = 0.13 each frame before the move; Update then scales the speed by
    // the share of the move that was made, so it cannot build up against the wall.
    EXPECT_LT(c.speed(), 1.0f) << "a wall takes the speed away";
}

TEST_F(Car, PausedGameHoldsTheCar) {
    CarController& c = car();
    c.SetPlayerControl(true);
    axes(1);
    frames(30);
    const glm::vec3 p = c.transform().position();
    // Update returns on a zero time step before it touches the speed or the mover, so neither the
    // held throttle nor the speed already gained moves the car.
    world.setTimeScale(0);
    frames(30);
    EXPECT_EQ(c.transform().position(), p);
}

}  // namespace
}  // namespace engine
