// game/vehicles/ship_building_crane.h
// Drives the ship-building crane from three input axes, every physics step: the first body
// travels along the crane camera's view, the second across it, the rope's local scale
// grows or shrinks, and the follower is put on the follow point. Every motion is held
// inside its per-component bounds.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/reflect/reflect.h"

namespace game {

class ShipBuildingCrane final : public engine::Component {
public:
    engine::Ref<engine::Transform> body1;        // travels along the camera's forward
    engine::Ref<engine::Transform> body2;        // travels along the camera's right
    engine::Ref<engine::Transform> rope;         // its local scale is the rope's length
    engine::Ref<engine::Transform> cam;          // its world forward and right give the travel directions
    engine::Ref<engine::Transform> followpoint;
    engine::Ref<engine::Transform> follower;     // takes followpoint's world position; its rotation is left alone
    glm::vec3 body1_min{0}, body1_max{0};        // inclusive bounds of body1's local position
    glm::vec3 body2_min{0}, body2_max{0};        // inclusive bounds of body2's local position
    glm::vec3 rope_min{0}, rope_max{0};          // inclusive bounds of the rope's local scale
    glm::vec3 direction{0};                      // this step's travel direction; body2's between steps
    glm::vec3 rope_direction{0};                 // local-scale change per unit of input, per second, before speed
    float speed = 0;                             // units (or scale) per second at an axis value of 1, all three motions
    float body1_input = 0, body2_input = 0, rope_input = 0;   // the axes as read this step
    std::string body1_axis, body2_axis, rope_axis;

    // Each component on its own: below min gives min, else above max gives max. So with
    // min above max, values below min give min and all others give max.
    static glm::vec3 Clamp(glm::vec3 current, glm::vec3 min, glm::vec3 max);

    static void reflect(engine::Reflect<ShipBuildingCrane>& r);

protected:
    void FixedUpdate() override;
};

}  // namespace game
