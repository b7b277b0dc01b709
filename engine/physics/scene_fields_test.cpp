// The physics components as level designers write them: created by name from a scene
// with their fields, and an "enabled": false collider kept out of the world.
#include <gtest/gtest.h>

#include "engine/physics/character_controller.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/register_types.h"
#include "engine/scene/scene_loader.h"

namespace engine {
namespace {

// Loads a scene from JSON text and checks the fields by their effect: rays measure where each
// collider's surface lies, which shows that values reached the shape and not just the component.
// The types are registered in SetUp, before a load looks them up by name.
class PhysicsSceneFields : public physics_testing::PhysicsTest {
protected:
    void SetUp() override { registerPhysicsTypes(); }

    // A failed load ends this function with a fatal failure showing the first error.
    void load(const char* json) {
        SceneLoader loader(world, "content");
        LoadResult r =
            loader.loadJson(nlohmann::json::parse(json), "scenes/Test.json", world.activeScene(), nullptr, true);
        ASSERT_TRUE(r.ok()) << r.errors.front();
    }

    // A miss gives -1, which no hit can report, so the comparison fails with a readable number.
    float distance(glm::vec3 from, glm::vec3 dir) {
        auto hit = physics().Raycast(from, dir);
        return hit ? hit->distance : -1;
    }
};

// The ball is centred at (0, 3, 10) with radius 2, so its front is at z = 8. The log's end is at z
// = -3, 7 m from the ray's start; standing upright it would give 9.5. Five of the six objects
// count as colliders: the trigger does, the disabled box does not.
TEST_F(PhysicsSceneFields, CollidersTakeTheirFieldsFromTheScene) {
    load(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
      {"name": "Ball", "position": [0, 0, 10],
       "components": [{"type": "SphereCollider", "radius": 2, "center": [0, 3, 0]}]},
      {"name": "Log", "position": [-10, 1, 0],
       "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 6, "direction": 2}]},
      {"name": "Zone", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}]},
      {"name": "Off", "position": [5, 0, 0], "components": [{"type": "BoxCollider", "enabled": false}]},
      {"name": "Player", "position": [3, 0, -3],
       "components": [{"type": "CharacterController", "center": [0, 1, 0], "radius": 0.4, "height": 1.8,
                       "skinWidth": 0.05}]}
    ]})");
    EXPECT_NEAR(distance({0, 10, 0}, {0, -1, 0}), 10.0f, 1e-4f) << "through the zone onto the ground";
    EXPECT_NEAR(distance({0, 3, 0}, {0, 0, 1}), 8.0f, 1e-3f) << "the ball's raised centre";
    EXPECT_NEAR(distance({-10, 1, -10}, {0, 0, 1}), 7.0f, 1e-3f) << "the log lies along z";
    EXPECT_NEAR(distance({5, 10, 0}, {0, -1, 0}), 10.0f, 1e-4f) << "the switched-off box is not there";
    EXPECT_NEAR(distance({0, 1, -3}, {1, 0, 0}), 2.6f, 1e-3f) << "the character's capsule";
    auto* player = world.Find("/Player")->GetComponent<CharacterController>();
    EXPECT_FLOAT_EQ(player->skinWidth, 0.05f);
    EXPECT_EQ(physics().colliderCount(), 5u);
}

}  // namespace
}  // namespace engine
