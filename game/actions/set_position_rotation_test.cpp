// SetPositionRotation: which of position, height and rotation glide to the marker, over
// `time`, from the marker's world values at the moment of the call.
#include "game/actions/set_position_rotation.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "game/actions/actions_test_fixture.h"

namespace game {
namespace {

using testing::Near;
using testing::SameRotation;

// Each case sets the three flags and says which parts of the target must end up at the marker's
// values. The fixture places target and marker under different parents, and the one test starts
// the glide, moves the marker away, then looks at half time and at the end. Parts that a case does
// not name must still have their starting values.
struct GlideCase {
    const char* name;
    bool setPos, setRot, y_change;
    // Turned into 0 or 1 per axis and used as the weights of glm::mix.
    glm::bvec3 axesFromMarker;   // the rest keep the target's own coordinate
    bool rotationFromMarker;
};

void PrintTo(const GlideCase& c, std::ostream* os) { *os << c.name; }

class Glide : public testing::ActionsFixture, public ::testing::WithParamInterface<GlideCase> {
protected:
    // Both under turned, offset parents, so world and local values differ; the marker is
    // 5 units higher than the target.
    engine::SceneObject& crew = object("Crew", nullptr, {0, 3, 0});
    // The parents turn about y only, so heights simply add up: the worker stands at 3 + 0 = 3 and
    // the spot at 0 + 8 = 8.
    engine::SceneObject& worker = object("Worker", &crew.transform(), {1, 0, 1});
    engine::SceneObject& deck = object("Deck", nullptr, {4, 0, 4});
    engine::SceneObject& spot = object("Spot", &deck.transform(), {2, 8, -1});

    Glide() {
        crew.transform().setEulerAngles({0, 20, 0});
        deck.transform().setEulerAngles({0, 60, 0});
        // Under the deck's 60 degrees this makes a world yaw of 120, so a glide that took the
        // local angle would stop at 60 and fail.
        spot.transform().setLocalEulerAngles({0, 60, 0});
    }
};

TEST_P(Glide, ReachesTheMarkersWorldValuesAfterTheTimeAndNotBefore) {
    const GlideCase& c = GetParam();
    auto& glide = component<SetPositionRotation>(object("Glide"), [&](SetPositionRotation& s) {
        s.setPos = c.setPos;
        s.setRot = c.setRot;
        s.y_change = c.y_change;
        s.time = 0.5f;
        s.target = &worker.transform();
        s.pos = &spot.transform();
    });
    engine::Transform& t = worker.transform();
    // Start and marker values are taken before Set(), as both objects move afterwards.
    const glm::vec3 fromPos = t.position();
    const glm::quat fromRot = t.rotation();
    const glm::vec3 markerPos = spot.transform().position();
    const glm::quat markerRot = spot.transform().rotation();
    // With equal heights, the case that keeps the height could not be told from the one that moves
    // all axes.
    ASSERT_NEAR(markerPos.y - fromPos.y, 5, 1e-4);
    // Weights {1, 0, 1} take x and z from the marker and y from the start.
    const glm::vec3 expectedPos = glm::mix(fromPos, markerPos, glm::vec3(c.axesFromMarker));
    const glm::quat expectedRot = c.rotationFromMarker ? markerRot : fromRot;

    glide.Set();
    spot.transform().setPosition({100, 100, 100});   // the glide keeps the values of the call
    spot.transform().setEulerAngles({45, 45, 45});
    // Half of the 0.5 s. Only parts that are meant to move are checked, since the others already
    // equal their expected value.
    run(0.25);
    if (c.setPos) {
        EXPECT_FALSE(Near(t.position(), expectedPos)) << "still gliding at half time";
    }
    if (c.setRot) {
        EXPECT_FALSE(SameRotation(t.rotation(), expectedRot)) << "still turning at half time";
    }
    run(0.25);
    EXPECT_TRUE(Near(t.position(), expectedPos));
    EXPECT_TRUE(SameRotation(t.rotation(), expectedRot));
    // Finished tweens must be gone from the target; the case with neither flag never starts one.
    EXPECT_FALSE(engine::tween::isTweening(worker));
}

INSTANTIATE_TEST_SUITE_P(SetPositionRotation, Glide,
    ::testing::Values(
        GlideCase{"AllThreeAxes", true, false, false, {true, true, true}, false},
        GlideCase{"KeepingTheHeight", true, false, true, {true, false, true}, false},
        GlideCase{"RotationOnly", false, true, false, {false, false, false}, true},
        GlideCase{"RotationOnlyIgnoresYChange", false, true, true, {false, false, false}, true},
        GlideCase{"PositionAndRotation", true, true, false, {true, true, true}, true},
        GlideCase{"Neither", false, false, false, {false, false, false}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
