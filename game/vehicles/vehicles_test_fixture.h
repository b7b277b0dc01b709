// game/vehicles/vehicles_test_fixture.h
// A fresh world per test on top of the packages' fixture (input, physics, ground, a
// character mover in a few lines), with physics steps one at a time, the log captured and
// the class-wide slots this folder uses emptied before and after each test.
#pragma once

#include <cmath>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/packages/packages_fixture.h"
#include "game/vehicles/bullets_script.h"
#include "game/vehicles/register_types.h"

namespace game::testing {

inline void clearVehicleSlots() {
    engine::packages_testing::clearHooks();
    BulletsScript::instance.reset();
}

class VehiclesTest : public engine::packages_testing::PackagesTest {
protected:
    engine::LogCapture log;

    VehiclesTest() {
        clearVehicleSlots();
        registerVehiclesTypes();
    }
    ~VehiclesTest() override { clearVehicleSlots(); }

    // A frame of no time: new components start, so the physics steps that follow reach them.
    void startPass() { world.frame(0); }

    // Frames of exactly one physics step each.
    void steps(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(world.fixedDeltaTime());
    }

    int count(const std::string& line) const {
        int n = 0;
        for (const auto& t : log.texts()) n += t == line;
        return n;
    }
};

// Two rotations are the same turn (q and -q included).
inline ::testing::AssertionResult sameRotation(glm::quat actual, glm::quat expected, float tolerance = 1e-4f) {
    const float d = std::abs(glm::dot(glm::normalize(actual), glm::normalize(expected)));
    if (1 - d <= tolerance) return ::testing::AssertionSuccess();
    const glm::vec3 a = engine::Transform::toEuler(actual), e = engine::Transform::toEuler(expected);
    return ::testing::AssertionFailure() << "rotation (" << a.x << ", " << a.y << ", " << a.z << ") differs from ("
                                         << e.x << ", " << e.y << ", " << e.z << ")";
}

inline void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f, const char* what = "") {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " component " << i;
}

}  // namespace game::testing
