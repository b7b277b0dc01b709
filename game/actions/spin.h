// game/actions/spin.h
// Turns its own scene object steadily about the object's own axes, in game time, so it stands
// still while the game is paused: a beacon over a goal, a radar dish, a turning sign. Missions
// start and stop it through their action lists.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace game {

class Spin final : public engine::Component {
public:
    glm::vec3 degreesPerSecond{0, 90, 0};   // about the object's own x, y and z axes
    bool spinning = true;                   // false: it holds its turn until StartSpin

    void StartSpin() { spinning = true; }
    void StopSpin() { spinning = false; }

    static void reflect(engine::Reflect<Spin>& r);

private:
    void Update() override;
};

}  // namespace game
