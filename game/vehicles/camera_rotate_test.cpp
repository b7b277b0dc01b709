// The orbit camera: swipe strength with the 1.5 exponent, damping by the frame time, the
// per-frame turn about the vertical through the origin, the aim and the zoom toggle.
#include "game/vehicles/camera_rotate.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/mesh_filter.h"
#include "game/vehicles/vehicles_test_fixture.h"

namespace game {
namespace {

using testing::expectNear;

// The camera 10 units out on -z, 3 up, at its normal field of view.
class Orbit : public testing::VehiclesTest {
protected:
    // Declaration order matters: members are initialised from top to bottom, and camera is added
    // to the camObject above it. The orbit script sits on an object of its own and reaches the
    // camera through cam, which must be set before the first frame because Update dereferences it
    // unchecked.
    engine::SceneObject& camObject = world.CreateObject("InspectionCamera");
    engine::Camera& camera = *camObject.AddComponent<engine::Camera>();
    CameraRotate& orbit = *world.CreateObject("Orbit").AddComponent<CameraRotate>();

    Orbit() {
        camObject.transform().setPosition({0, 3, -10});
        camera.fieldOfView = 40;
        orbit.cam = &camObject;
    }

    // Angle about the vertical axis, 0 on +z and growing towards +x; the starting place on -z is
    // at 180.
    float bearing() const {
        const glm::vec3 p = camObject.transform().position();
        return glm::degrees(std::atan2(p.x, p.z));
    }
    void frame(double dt = 1.0 / 60) { world.frame(dt); }
};

TEST_F(Orbit, SwipeAddsItsStrengthToThePowerOfOneAndAHalf) {
    struct Case {
        float mouseX, added;
    };
    // The strength is |x| to the power 1.5 with the sign of x: 4 adds 8, 0.25 adds just 0.125, and
    // 1 is unchanged.
    const Case cases[] = {{4, 8}, {-4, -8}, {0.25f, 0.125f}, {1, 1}, {0, 0}};
    input.pointerDown(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mouseX);
        // Clears the momentum of the previous case. The camera's position carries over, so the
        // turn is measured from the bearing just before the frame.
        orbit.rotationVelocity = {0, 0};
        const float before = bearing();
        input.setAxis("Mouse X", c.mouseX);
        frame();
        // Update adds the swipe, damps, then turns, so the damped rate is also this frame's turn:
        // 8 x 5/6 is about 6.67 degrees.
        const float rate = c.added * (1 - 10.0f / 60);
        EXPECT_NEAR(orbit.rotationVelocity.x, rate, 1e-5f) << "damped in the same frame";
        float turned = bearing() - before;
        // The first case crosses the seam of atan2: from 180 to about -173.33 reads as -353.33,
        // and adding 360 restores 6.67.
        if (turned > 180) turned -= 360;
        if (turned < -180) turned += 360;
        EXPECT_NEAR(turned, rate, 1e-3f) << "turned by the rate, in degrees, this frame";
        EXPECT_NEAR(camObject.transform().position().y, 3, 1e-5f);
        EXPECT_NEAR(glm::length(glm::vec2(camObject.transform().position().x, camObject.transform().position().z)), 10,
                    1e-4f);
    }
}

TEST_F(Orbit, SwipesCountOnlyWhileAPointerButtonIsHeld) {
    input.setAxis("Mouse X", 4);
    frame();
    EXPECT_EQ(orbit.rotationVelocity.x, 0);
    input.pointerDown(1);
    frame();
    EXPECT_GT(orbit.rotationVelocity.x, 0) << "the secondary button turns too";
}

TEST_F(Orbit, TurnRateDiesAwayByTenTimesTheFrameTime) {
    struct Case {
        double dt;
        float kept;
    };
    // At 0.2 seconds, 10 x dt is 2 and gets capped at 1, so the rate stops at 0; without the cap
    // it would be multiplied by -1 and reverse.
    const Case cases[] = {{1.0 / 60, 1 - 10.0f / 60}, {1.0 / 30, 1 - 10.0f / 30}, {0.2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        orbit.rotationVelocity = {6, 2};
        frame(c.dt);
        EXPECT_NEAR(orbit.rotationVelocity.x, 6 * c.kept, 1e-5f);
        EXPECT_NEAR(orbit.rotationVelocity.y, 2 * c.kept, 1e-5f);
    }
    orbit.rotationVelocity = {6, 0};
    // Each frame keeps 5/6, so 30 frames leave about 0.4 % of the 6, roughly 0.025.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_LT(orbit.rotationVelocity.x, 0.06f) << "under 1 % within half a second at 60 frames per second";
}

TEST_F(Orbit, KeepsLookingAtThePivotWhileTurning) {
    input.pointerDown(0);
    input.setAxis("Mouse X", 9);
    for (int i = 0; i < 5; ++i) {
        frame();
        const glm::vec3 p = camObject.transform().position();
        // Update aims before it turns, so this check after the frame also shows that RotateAround
        // swings the camera's orientation along with its position.
        expectNear(camObject.transform().forward(), glm::normalize(CameraRotate::pivot - p), 1e-4f, "aim");
    }
    EXPECT_GT(std::abs(bearing() - 180), 10.0f) << "it did turn";
}

TEST_F(Orbit, SecondaryButtonTogglesTheZoomOnceAndTheViewEasesThere) {
    input.pointerDown(1);
    frame();
    EXPECT_TRUE(orbit.isZoomed);
    // One frame closes 5/60 of the 18 degree gap, which brings the view to 38.5.
    EXPECT_NEAR(camera.fieldOfView, 40 + (22 - 40) * 5.0f / 60, 1e-4f);
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_TRUE(orbit.isZoomed) << "holding does not flip it again";
    EXPECT_NEAR(camera.fieldOfView, 22, 0.01f);
    // The release gets a frame of its own so that the next press counts as a new one and toggles
    // again.
    input.pointerUp(1);
    frame();
    input.pointerDown(1);
    frame();
    EXPECT_FALSE(orbit.isZoomed);
    EXPECT_GT(camera.fieldOfView, 22.1f) << "on its way back to normal";
    // With a time scale of 0 the frame time is 0, so the share of the gap closed is 0 as well.
    world.setTimeScale(0);
    const float paused = camera.fieldOfView;
    frame();
    EXPECT_EQ(camera.fieldOfView, paused) << "no frame time, no approach";
}

}  // namespace
}  // namespace game
