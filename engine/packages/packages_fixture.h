// engine/packages/packages_fixture.h
// Test helpers for the packages: a fresh world per test with ground and boxes, input fed
// through the Input service's backend calls, and the class-wide hooks cleared before and
// after each test.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/packages/creature_ai.h"
#include "engine/packages/health.h"
#include "engine/packages/weapon.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"

namespace engine::packages_testing {

constexpr double kFrame = 1.0 / 60;

inline void clearHooks() {
    Health::onDamage = nullptr;
    Health::onDeath = nullptr;
    Weapon::onShot = nullptr;
    CreatureAI::onDeath = nullptr;
}

class PackagesTest : public ::testing::Test {
protected:
    World world;
    Input& input = world.service<Input>();

    PackagesTest() { clearHooks(); }
    ~PackagesTest() override { clearHooks(); }

    PhysicsWorld& physics() { return world.service<PhysicsWorld>(); }

    // An inactive object, so components can be set up before their Awake; activate() it.
    SceneObject& object(const std::string& name, glm::vec3 position = glm::vec3(0), Transform* parent = nullptr) {
        SceneObject& o = world.CreateObject(name, parent);
        o.SetActive(false);
        o.transform().setPosition(position);
        return o;
    }

    SceneObject& activate(SceneObject& o) {
        o.SetActive(true);
        return o;
    }

    BoxCollider& box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1)) {
        SceneObject& o = object(name, position);
        auto* b = o.AddComponent<BoxCollider>();
        b->size = size;
        activate(o);
        return *b;
    }

    // Ground whose top face is y = 0.
    BoxCollider& ground() { return box("Ground", {0, -0.5f, 0}, {200, 1, 200}); }

    // A 2 m tall capsule whose feet are at the object's position.
    CharacterController& controller(SceneObject& o) {
        auto* c = o.AddComponent<CharacterController>();
        c->center = {0, 1, 0};
        c->radius = 0.5f;
        c->height = 2;
        return *c;
    }

    void frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }

    // Runs frames until `seconds` of game time have passed (at most a simulated hour, so a
    // paused world cannot hang the test).
    void run(double seconds, double dt = kFrame) {
        const double end = world.time() + seconds - 1e-9;
        for (int i = 0; i < 216000 && world.time() < end; ++i) world.frame(dt);
    }
};

}  // namespace engine::packages_testing
