// The follower: when it follows, turns and walks, when it stands, the latch that stops it
// for good, falling while airborne, and its diagnostic lines.
#include "game/vehicles/player_follower.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "game/vehicles/vehicles_test_fixture.h"

namespace game {
namespace {

using testing::expectNear;
using Wrap = engine::Animation::WrapMode;

// Flat ground; each follower is built at `at` facing +z with "idle" and "walk" clips, the
// player at `playerAt`.
class Follower : public testing::VehiclesTest {
protected:
    // Runs one follower against a player placed at a chosen distance and checks its clip, heading,
    // velocity, latch and log lines. The follower() helper rebuilds the character for each call
    // and empties the log, so the next step's output stands alone. Tests then advance physics with
    // steps() and read the character through at(), animation() and yaw(). The player object is
    // shared and only moved.
    engine::SceneObject& player = world.CreateObject("Player");
    engine::SceneObject* character = nullptr;

    Follower() { ground(); }

    PlayerFollower& follower(glm::vec3 playerAt, glm::vec3 at = glm::vec3(0), int range = 20, bool nearAlready = false) {
        // A table test calls this repeatedly, so the previous character goes first and cannot add
        // its own lines to the log.
        if (character) world.DestroyImmediate(*character);
        player.transform().setPosition(playerAt);
        character = &object("Worker", at);
        controller(*character);
        character->AddComponent<engine::Animation>()->clips = {{"idle", 1}, {"walk", 0.5f}};
        auto* f = character->AddComponent<PlayerFollower>();
        f->Idle = "idle";
        f->Walk = "walk";
        f->targetPlayer = &player.transform();
        f->followRange = range;
        f->isNear = nearAlready;
        // The fields are filled in before activation, because the first enabling already plays the
        // Idle clip by its name.
        activate(*character);
        startPass();
        log.clear();
        return *f;
    }

    glm::vec3 at() const { return character->transform().position(); }
    engine::Animation& animation() const { return *character->GetComponent<engine::Animation>(); }
    float yaw() const {
        const glm::vec3 f = character->transform().forward();
        // With x before z, 0 degrees is +z and 90 degrees is +x.
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

TEST_F(Follower, StartsStandingInALoopingIdleWithTheMoverOfItsObject) {
    // At 25 units the player is beyond the range of 20, so no branch would replace the starting
    // clip.
    PlayerFollower& f = follower({25, 0, 0});
    EXPECT_EQ(animation().playingClip(), "idle");
    EXPECT_EQ(animation().wrapMode, Wrap::loop);
    EXPECT_EQ(f.controller.get(), character->GetComponent<engine::CharacterController>());
}

TEST_F(Follower, FollowsWithinItsRangeAndBeyondThreeUnitsUntilItComesNear) {
    struct Case {
        const char* what;
        float distance;
        int range;
        bool nearBefore;
        bool walks;
        bool nearAfter;
        const char* clip;
        Wrap wrap;
        const char* line;
    };
    // The wrap mode shows which branch ran: idle with loop is the untouched starting state, while
    // idle with once means the near branch played it in this step.
    const Case cases[] = {
        {"beyond the range: nothing", 25, 20, false, false, false, "idle", Wrap::loop, "Distance: 25"},
        {"at the range: follows", 20, 20, false, true, false, "walk", Wrap::once, "Distance: 20"},
        {"inside the range", 19, 20, false, true, false, "walk", Wrap::once, "Distance: 19"},
        {"just outside three", 3.5f, 20, false, true, false, "walk", Wrap::once, "Distance: 3.5"},
        {"at three: near", 3, 20, false, false, true, "idle", Wrap::once, "Distance: 3"},
        {"within three: near", 2.5f, 20, false, false, true, "idle", Wrap::once, "Distance: 2.5"},
        {"outside a short range but within five: near", 4.5f, 4, false, false, true, "idle", Wrap::once, "Distance: 4.5"},
        {"once near, within five: idles", 4, 20, true, false, true, "idle", Wrap::once, "Distance: 4"},
        {"once near, further away: stands", 10, 20, true, false, true, "idle", Wrap::loop, "Distance: 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerFollower& f = follower({c.distance, 0, 0}, glm::vec3(0), c.range, c.nearBefore);
        steps();
        ASSERT_FALSE(log.texts().empty());
        EXPECT_EQ(log.texts()[0], c.line) << "written in every case";
        EXPECT_EQ(count("InSide Outer IF"), c.walks ? 1 : 0);
        EXPECT_EQ(f.isNear, c.nearAfter);
        EXPECT_EQ(animation().playingClip(), c.clip);
        EXPECT_EQ(animation().wrapMode, c.wrap);
    }
}

TEST_F(Follower, TurnsTenTimesTheStepOfTheWayAndWalksAlongItsFacing) {
    PlayerFollower& f = follower({15, 0, 0});   // 90 degrees to its right
    steps();
    EXPECT_NEAR(yaw(), 18, 1e-3f) << "slerp by 10 x 0.02 of the way";
    // The velocity starts at zero and only a grounded step gives it a forward part, so after one
    // step it holds nothing but gravity.
    EXPECT_EQ(f.moveDirection.x, 0) << "not grounded before its first move: no forward velocity yet";
    steps();
    // The second step takes 0.2 of the 72 degrees left, which is 14.4, and reaches 32.4.
    EXPECT_NEAR(yaw(), 18 + 72 * 0.2f, 1e-3f);
    const float rad = glm::radians(yaw());
    // The vertical part is one step's gravity, 0.4, not two: the grounded step replaced the
    // velocity before gravity was taken off.
    expectNear(f.moveDirection, {60 * std::sin(rad), -20 * 0.02f, 60 * std::cos(rad)}, 1e-3f,
               "10 x maxForwardSpeed along its forward, then this step's gravity");
}

TEST_F(Follower, OnceNearItNeverFollowsAgain) {
    PlayerFollower& f = follower({19, 0, 0});
    // The cap ends the loop if the follower never arrives, and the assertion after it then reports
    // that.
    for (int i = 0; i < 200 && !f.isNear; ++i) steps();
    ASSERT_TRUE(f.isNear);
    EXPECT_LE(glm::distance(at(), player.transform().position()), 5.0f);
    const glm::vec3 stood = at();
    // At 12 units the distance alone would allow following, but the latch blocks it and the near
    // branch ends at 5, so neither branch runs.
    player.transform().setPosition(stood + glm::vec3(0, 0, 12));   // walks away, inside the range
    log.clear();
    steps(50);
    EXPECT_EQ(at(), stood);
    EXPECT_EQ(count("InSide Outer IF"), 0);
    // At 4 units the near branch runs again. It plays Idle but does not move the character.
    player.transform().setPosition(stood + glm::vec3(4, 0, 0));
    steps();
    EXPECT_EQ(animation().playingClip(), "idle");
    EXPECT_EQ(at(), stood);
}

TEST_F(Follower, AirborneKeepsItsHorizontalVelocityAndGathersGravity) {
    PlayerFollower& f = follower({0, 10, 18}, {0, 10, 0});
    // The velocity is set by hand because no grounded step ever gives one here. Five steps of 0.02
    // s at 3 units per second carry it 0.3 along z, while gravity adds 0.4 each step and reaches 2
    // downwards.
    f.moveDirection = {0, 0, 3};
    steps(5);
    EXPECT_EQ(count("Inside Inner IF"), 0);
    expectNear(f.moveDirection, {0, -5 * 0.4f, 3}, 1e-4f);
    EXPECT_NEAR(at().z, 0.02f * 3 * 5, 1e-4f);
    EXPECT_LT(at().y, 10.0f);
}

TEST_F(Follower, TargetStraightAboveKeepsItsHeading) {
    // The horizontal offset is zero, and normalising it would give NaN in the rotation. The
    // distance of 10 still selects the follow branch.
    PlayerFollower& f = follower({0, 10, 0});
    character->transform().setEulerAngles({0, 40, 0});
    steps();
    EXPECT_NEAR(yaw(), 40, 1e-3f);
    EXPECT_FALSE(std::isnan(character->transform().rotation().w));
    EXPECT_EQ(count("InSide Outer IF"), 1) << "it still walks, along its own facing";
    EXPECT_FALSE(f.isNear);
}

TEST_F(Follower, WritesItsDistanceEveryStepThenTheBranchLines) {
    follower({19, 0, 0});
    steps(2);
    const auto lines = log.texts();
    // The first step writes two lines because the character is not yet grounded, and the second
    // writes three.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Distance: 19");
    EXPECT_EQ(lines[1], "InSide Outer IF");
    // Only the start is compared, since the first move may change the last digits of the distance.
    EXPECT_EQ(lines[2].rfind("Distance: 19", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "InSide Outer IF");
    EXPECT_EQ(lines[4], "Inside Inner IF") << "grounded after its first move";
}

}  // namespace
}  // namespace game
