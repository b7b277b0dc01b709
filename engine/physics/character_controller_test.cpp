// The character mover: landing, sliding along walls, getting out of what it was put into,
// and setting off trigger zones on the way.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/character_controller.h"
#include "engine/physics/physics_fixture.h"

namespace engine {
namespace {

using physics_testing::Journal;

// Drives CharacterController::Move against boxes in a physics world and checks where the object
// ends up and which touch flags come back. The fixture lays a floor and leaves the character in
// the air; tests that need it standing call standOnGround first. Resting positions are expected
// one skin width short of a surface, so the expected values combine the face, the capsule radius
// and kSkin.
constexpr float kSkin = 0.02f;

class CharacterMover : public physics_testing::PhysicsTest {
protected:
    CharacterController* player = nullptr;

    // Ground whose top is y = 0, and a 2 m tall character whose feet are at its position.
    void SetUp() override {
        box("ground", {0, -0.5f, 0}, {40, 1, 40});
        player = &make<CharacterController>("Player", {0, 3, 0}, [](CharacterController& c) {
            c.center = {0, 1, 0};
            c.radius = 0.5f;
            c.height = 2;
            c.skinWidth = kSkin;
        });
    }

    glm::vec3 feet() const { return player->transform().position(); }

    // Starts one skin width up, where Move itself would come to rest, so the first move has no
    // overlap to resolve. The sync hands the new pose to the physics world at once, without
    // waiting for a fixed step.
    void standOnGround() {
        player->transform().setPosition({0, kSkin, 0});
        physics().syncCollider(*player);
    }
};

TEST_F(CharacterMover, FallsOntoTheGroundAndIsGroundedOnlyOnceItTouches) {
    std::vector<bool> grounded;
    for (int i = 0; i < 20; ++i) {
        player->Move({0, -0.25f, 0});
        grounded.push_back(player->isGrounded());
        ASSERT_GE(feet().y, 0) << "sank into the ground at move " << i;
    }
    // 3 m of fall at 0.25 per move: the first 11 moves are in the air.
    for (int i = 0; i < 11; ++i) EXPECT_FALSE(grounded[i]) << "move " << i;
    // Move 11 is where the 3 m are used up (12 x 0.25), right at the boundary, so neither loop
    // checks it.
    for (int i = 12; i < 20; ++i) EXPECT_TRUE(grounded[i]) << "move " << i;
    EXPECT_NEAR(feet().y, kSkin, 5e-3f);
    EXPECT_EQ(int(player->collisionFlags()), CharacterController::Below);
}

TEST_F(CharacterMover, StaysGroundedWhileWalkingWithASmallFall) {
    standOnGround();
    for (int i = 0; i < 30; ++i) {
        // The fall is far smaller than the skin, yet it finds the floor: the sweep looks ahead by
        // the move plus the skin, 0.022, and the gap is 0.02.
        player->Move({0.1f, -0.002f, 0.05f});
        EXPECT_TRUE(player->isGrounded()) << "move " << i;
    }
    EXPECT_NEAR(feet().x, 3.0f, 1e-3f);
    EXPECT_NEAR(feet().z, 1.5f, 1e-3f);
    EXPECT_NEAR(feet().y, kSkin, 5e-3f);
}

// With no vertical part the downward pass ends before it sweeps, and the pass across runs parallel
// to the floor, so nothing sets Below.
TEST_F(CharacterMover, MovingWithoutAFallIsNotGrounded) {
    standOnGround();
    player->Move({0.1f, 0, 0});
    EXPECT_FALSE(player->isGrounded());
}

TEST_F(CharacterMover, SlidesAlongAWallItWalksInto) {
    box("wall", {2, 2, 0}, {1, 4, 40});   // face at x = 1.5
    standOnGround();
    // The first contact is at 45 degrees to the wall, so the mover stops 0.02 / 0.707 = 0.028
    // short along its path, which is 0.02 measured straight out from the face. What remains of the
    // move turns along z.
    for (int i = 0; i < 40; ++i) player->Move({0.1f, -0.01f, 0.1f});
    EXPECT_NEAR(feet().x, 1.5f - 0.5f - kSkin, 5e-3f);
    EXPECT_NEAR(feet().z, 4.0f, 1e-2f) << "the part along the wall is kept";
    EXPECT_EQ(int(player->collisionFlags()), CharacterController::Sides | CharacterController::Below);
}

// One slope angle and the outcome expected of it; the name becomes the suffix of the test's name.
struct SlopeCase {
    const char* name;
    float degrees;
    bool slides;
};

class CharacterOnSlope : public CharacterMover, public ::testing::WithParamInterface<SlopeCase> {};

// A surface holds a falling character when its normal's y is at least 0.7071. At 30 degrees it is
// 0.866, so the fall ends at the contact; at 60 degrees it is 0.5, so the rest of each fall is
// turned down the slope and x drifts.
TEST_P(CharacterOnSlope, HoldsOnWalkableGroundAndSlidesDownSteepGround) {
    // A slope high above the ground, tilted about z, under the character.
    SceneObject& slope = box("slope", {0, 10, 0}, {40, 1, 40}).gameObject();
    slope.transform().setEulerAngles({0, 0, GetParam().degrees});
    player->transform().setPosition({0, 14, 0});
    for (int i = 0; i < 40; ++i) player->Move({0, -0.25f, 0});
    EXPECT_TRUE(player->isGrounded());
    if (GetParam().slides) EXPECT_GT(std::abs(feet().x), 1.0f);
    else EXPECT_NEAR(feet().x, 0.0f, 1e-3f) << "crept down the slope";
}

INSTANTIATE_TEST_SUITE_P(Angles, CharacterOnSlope,
                         ::testing::Values(SlopeCase{"Gentle", 30, false}, SlopeCase{"Steep", 60, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterMover, DoesNotTunnelThroughAWallInOneLongMove) {
    box("wall", {2, 2, 0}, {0.2f, 4, 40});   // thin, face at x = 1.9
    standOnGround();
    // One move of 10 m is swept as a whole, so even a wall 0.2 thick is met, and x ends at 1.38.
    player->Move({10, 0, 0});
    EXPECT_NEAR(feet().x, 1.9f - 0.5f - kSkin, 5e-3f);
    EXPECT_EQ(int(player->collisionFlags()), CharacterController::Sides);
}

TEST_F(CharacterMover, StopsUnderACeiling) {
    box("ceiling", {0, 3.5f, 0}, {4, 1, 4});   // underside at y = 3
    standOnGround();
    // A rising move takes the vertical pass first. The head starts at 2.02 and stops at 2.98,
    // which puts the feet at 0.98.
    player->Move({0, 2, 0});
    EXPECT_NEAR(feet().y, 1.0f - kSkin, 5e-3f);
    EXPECT_EQ(int(player->collisionFlags()), CharacterController::Above);
}

TEST_F(CharacterMover, GetsOutOfGroundItWasPutInto) {
    player->transform().setPosition({0, -0.4f, 0});
    physics().syncCollider(*player);
    // Move first pushes the capsule out by the overlap plus the skin, about 0.42 up; the small
    // fall then meets the floor from there.
    player->Move({0, -0.01f, 0});
    EXPECT_NEAR(feet().y, kSkin, 1e-2f);
    EXPECT_TRUE(player->isGrounded());
}

TEST_F(CharacterMover, WalksThroughTriggersAndSetsThemOff) {
    BoxCollider& zone = box("zone", {3, 1, 0}, {2, 2, 2}, true);
    record(zone.gameObject());
    record(player->gameObject());
    standOnGround();
    for (int i = 0; i < 30; ++i) player->Move({0.1f, -0.01f, 0});
    EXPECT_NEAR(feet().x, 3.0f, 1e-3f) << "a trigger does not block";
    // Contacts are reported by the fixed step, not by Move. The character now stands inside the
    // zone, which spans x from 2 to 4, so one step gives each side a single Enter.
    step();
    EXPECT_EQ(take(), (Journal{"Player.Enter(zone)", "zone.Enter(Player)"}));
}

TEST_F(CharacterMover, RaysHitTheCharacter) {
    standOnGround();
    auto hit = physics().Raycast({-5, 1, 0}, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, player);
    // The ray runs at mid-height from x = -5 to the capsule's side at x = -0.5.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

TEST_F(CharacterMover, IsNotStoppedByCollidersItCarries) {
    box("body", {0, 4, 0}, {0.6f, 1.8f, 0.6f}, false, &player->transform());
    box("pack", {0.6f, 4, 0}, {0.4f, 0.6f, 0.4f}, false, &player->transform());
    standOnGround();
    for (int i = 0; i < 10; ++i) {
        step();   // brings the carried colliders along
        player->Move({0.1f, -0.01f, 0});
    }
    // Ten moves of 0.1 cover the full metre only if neither carried box blocks or pushes the
    // capsule.
    EXPECT_NEAR(feet().x, 1.0f, 1e-3f);
    EXPECT_NEAR(feet().y, kSkin, 5e-3f);
    EXPECT_EQ(int(player->collisionFlags()), CharacterController::Below);
}

TEST_F(CharacterMover, DoesNothingWhileSwitchedOff) {
    player->setEnabled(false);
    // Disabling takes the collider out of the world, so Move returns before it touches the
    // transform, with the flags cleared.
    player->Move({0, -5, 0});
    EXPECT_EQ(feet(), glm::vec3(0, 3, 0));
    EXPECT_FALSE(player->isGrounded());
}

TEST_F(CharacterMover, MovesTheObjectUnderAScaledParent) {
    SceneObject& rig = world.CreateObject("rig");
    rig.transform().setLocalScale(glm::vec3(2));
    player->transform().SetParent(&rig.transform());
    standOnGround();
    player->Move({1, -0.1f, 0});
    EXPECT_NEAR(feet().x, 1.0f, 1e-3f);
    // Move works in world units, so 1 m in the world is 0.5 under a parent scaled by 2.
    EXPECT_NEAR(player->transform().localPosition().x, 0.5f, 1e-3f);
    EXPECT_TRUE(player->isGrounded());
}

}  // namespace
}  // namespace engine
