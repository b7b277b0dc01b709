// game/vehicles/ship_building_crane.cpp
#include "game/vehicles/ship_building_crane.h"

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace game {

// Moves two crane bodies and scales a rope from three input axes, then places the follower.
// FixedUpdate reads the axes first, then handles body1, body2 and the rope, each as current value
// plus change, passed through Clamp. The follower comes last so that it takes the follow point's
// position after this step's motion.
void ShipBuildingCrane::reflect(engine::Reflect<ShipBuildingCrane>& r) {
    r.field("body1", &ShipBuildingCrane::body1)
     .field("body2", &ShipBuildingCrane::body2)
     .field("rope", &ShipBuildingCrane::rope)
     .field("cam", &ShipBuildingCrane::cam)
     .field("followpoint", &ShipBuildingCrane::followpoint)
     .field("follower", &ShipBuildingCrane::follower)
     .field("body1_min", &ShipBuildingCrane::body1_min)
     .field("body1_max", &ShipBuildingCrane::body1_max)
     .field("body2_min", &ShipBuildingCrane::body2_min)
     .field("body2_max", &ShipBuildingCrane::body2_max)
     .field("rope_min", &ShipBuildingCrane::rope_min)
     .field("rope_max", &ShipBuildingCrane::rope_max)
     .field("direction", &ShipBuildingCrane::direction)
     .field("rope_direction", &ShipBuildingCrane::rope_direction)
     .field("speed", &ShipBuildingCrane::speed)
     .field("body1_input", &ShipBuildingCrane::body1_input)
     .field("body2_input", &ShipBuildingCrane::body2_input)
     .field("rope_input", &ShipBuildingCrane::rope_input)
     .field("body1_axis", &ShipBuildingCrane::body1_axis)
     .field("body2_axis", &ShipBuildingCrane::body2_axis)
     .field("rope_axis", &ShipBuildingCrane::rope_axis);
}

glm::vec3 ShipBuildingCrane::Clamp(glm::vec3 current, glm::vec3 min, glm::vec3 max) {
    glm::vec3 out;
    // A NaN component fails both comparisons and passes through unchanged.
    for (int i = 0; i < 3; ++i) out[i] = current[i] < min[i] ? min[i] : current[i] > max[i] ? max[i] : current[i];
    return out;
}

// TransformVector carries the bodies' (and parents') scale, so a body of scale 2 travels
// twice as far; the camera's pitch stays in the direction and only the bounds cancel it.
void ShipBuildingCrane::FixedUpdate() {
    const engine::Input& input = world().service<engine::Input>();
    body1_input = input.GetAxis(body1_axis);
    body2_input = input.GetAxis(body2_axis);
    rope_input = input.GetAxis(rope_axis);

    const float dt = static_cast<float>(world().fixedDeltaTime());
    direction = body1->TransformVector(cam->forward());
    // At speed 5, input 1 and a 0.02 s step the factor is 0.1. The clamp covers the sum, so a
    // value outside the bounds is pulled in even at zero input.
    body1->setLocalPosition(Clamp(body1->localPosition() + direction * body1_input * speed * dt, body1_min, body1_max));

    // Reuses the same field, so body1's move must be finished before this line.
    direction = body2->TransformVector(cam->right());
    body2->setLocalPosition(Clamp(body2->localPosition() + direction * body2_input * speed * dt, body2_min, body2_max));

    // No camera is involved here: rope_direction alone decides which scale components change.
    rope->setLocalScale(Clamp(rope->localScale() + rope_direction * rope_input * speed * dt, rope_min, rope_max));

    follower->setPosition(followpoint->position());
}

}  // namespace game
