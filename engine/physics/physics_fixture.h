// engine/physics/physics_fixture.h
// Test helpers for the physics module: a fresh world per test with objects that carry a
// collider, and a component that writes the trigger callbacks it gets into a journal.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"

namespace engine::physics_testing {

using Journal = std::vector<std::string>;

// Notes "label.Enter(other)", "label.Stay(other)", "label.Exit(other)" with the other
// collider's object name.
class ContactRecorder : public Component {
public:
    Journal* journal = nullptr;
    std::string label;

protected:
    void OnTriggerEnter(Collider& other) override { note("Enter", other); }
    void OnTriggerStay(Collider& other) override { note("Stay", other); }
    void OnTriggerExit(Collider& other) override { note("Exit", other); }

private:
    void note(const char* what, Collider& other) {
        journal->push_back(label + "." + what + "(" + other.gameObject().name() + ")");
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    World world;
    Journal journal;

    PhysicsWorld& physics() { return world.service<PhysicsWorld>(); }

    // An object with collider C, built inactive so its fields are set before it joins.
    template <class C, class Setup>
    C& make(const std::string& name, glm::vec3 position, Setup setup, Transform* parent = nullptr) {
        SceneObject& o = world.CreateObject(name, parent);
        o.SetActive(false);
        o.transform().setPosition(position);
        C& c = *o.AddComponent<C>();
        setup(c);
        o.SetActive(true);
        return c;
    }

    BoxCollider& box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1), bool trigger = false,
                     Transform* parent = nullptr) {
        return make<BoxCollider>(name, position, [&](BoxCollider& b) {
            b.size = size;
            b.isTrigger = trigger;
        }, parent);
    }

    ContactRecorder& record(SceneObject& o) {
        auto* r = o.AddComponent<ContactRecorder>();
        r->journal = &journal;
        r->label = o.name();
        return *r;
    }

    // One fixed step per frame.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(world.fixedDeltaTime());
    }

    Journal take() {
        Journal out;
        out.swap(journal);
        return out;
    }
};

}  // namespace engine::physics_testing
