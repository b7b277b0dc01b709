// The wheel spin: a fixed angle per frame about each chosen own axis, x before y before z.
#include "game/vehicles/wheel_mover.h"

#include <gtest/gtest.h>

#include "game/vehicles/vehicles_test_fixture.h"

namespace game {
namespace {

// Runs the component for three frames per case and compares the object's rotation after each one
// with a product of quaternions built here. Each frame's turn is multiplied on the right, which
// makes it a turn about the object's own axes, and the factors stand in the order x, y, z.
glm::quat about(glm::vec3 axis, float degrees) { return glm::angleAxis(glm::radians(degrees), axis); }

class Wheel : public testing::VehiclesTest {};

TEST_F(Wheel, TurnsAFixedAnglePerFrameAboutEachChosenAxisInOrder) {
    const glm::vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    struct Case {
        const char* what;
        bool X, Y, Z;
        float direction;
        double frameTime;
        glm::quat perFrame;
    };
    const Case cases[] = {
        {"x then z", true, false, true, 1, 1.0 / 60, about(x, 10) * about(z, 10)},
        {"the angle ignores the frame time", true, false, true, 1, 1.0 / 20, about(x, 10) * about(z, 10)},
        {"all three, x first", true, true, true, 1, 1.0 / 60, about(x, 10) * about(y, 10) * about(z, 10)},
        {"reversed", false, true, false, -1, 1.0 / 60, about(y, -10)},
        {"no axis: still", false, false, false, 1, 1.0 / 60, glm::quat(1, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& o = object("Wheel");
        // The start is tilted so that own axes and parent axes differ: from an unturned start, a
        // first turn about x would look the same either way.
        o.transform().setEulerAngles({0, 30, 0});
        const glm::quat start = o.transform().localRotation();
        auto* w = o.AddComponent<WheelMover>();
        w->X = c.X;
        w->Y = c.Y;
        w->Z = c.Z;
        w->direction = c.direction;
        // Activated only after the fields are set, so the first update already sees this case's
        // values.
        activate(o);
        glm::quat expected = start;
        for (int frame = 1; frame <= 3; ++frame) {
            world.frame(c.frameTime);
            expected = expected * c.perFrame;
            EXPECT_TRUE(testing::sameRotation(o.transform().localRotation(), expected, 1e-5f)) << "frame " << frame;
        }
        world.DestroyImmediate(o);
    }
}

}  // namespace
}  // namespace game
