// game/actions/actions_test_fixture.h
// The mission fixture's fresh world (screens, black screen, GameManager) with the scripted
// actions registered, plus a few lines to build a component before it wakes and to compare
// poses.
#pragma once

#include <cmath>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "game/actions/register_types.h"
#include "game/mission/mission_test_fixture.h"

namespace game::testing {

class ActionsFixture : public MissionFixture {
protected:
    ActionsFixture() { registerActionsTypes(); }

    engine::SceneObject& object(const std::string& name, engine::Transform* parent = nullptr, glm::vec3 position = {}) {
        engine::SceneObject& o = world.CreateObject(name, parent);
        o.transform().setLocalPosition(position);
        return o;
    }

    // A component set up by `setup` before its object wakes, as a scene load would have it.
    template <class T, class F>
    T& component(engine::SceneObject& o, F setup) {
        const bool active = o.activeSelf();
        o.SetActive(false);
        T* c = o.AddComponent<T>();
        setup(*c);
        o.SetActive(active);
        return *c;
    }

    // The first frame, with the level's own fade-in from black run to its end.
    void settle() { run(1.1); }
};

inline ::testing::AssertionResult Near(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    if (glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(eps)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

// The same orientation, whichever sign the quaternions carry.
inline ::testing::AssertionResult SameRotation(glm::quat a, glm::quat b, float eps = 1e-4f) {
    if (std::abs(std::abs(glm::dot(a, b)) - 1) <= eps) return ::testing::AssertionSuccess();
    const glm::vec3 ea = glm::degrees(glm::eulerAngles(a)), eb = glm::degrees(glm::eulerAngles(b));
    return ::testing::AssertionFailure() << "rotation (" << ea.x << ", " << ea.y << ", " << ea.z << ") is not ("
                                         << eb.x << ", " << eb.y << ", " << eb.z << ")";
}

}  // namespace game::testing
