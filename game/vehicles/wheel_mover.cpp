// game/vehicles/wheel_mover.cpp
#include "game/vehicles/wheel_mover.h"

#include "engine/core/transform.h"

namespace game {

// Each chosen axis gets its own turn of direction times turnSpeed degrees, 10 by default, and a
// later turn is made about an axis the earlier ones have already tilted.
void WheelMover::reflect(engine::Reflect<WheelMover>& r) {
    r.field("turnSpeed", &WheelMover::turnSpeed)
     .field("X", &WheelMover::X)
     .field("Y", &WheelMover::Y)
     .field("Z", &WheelMover::Z)
     .field("direction", &WheelMover::direction);
}

void WheelMover::Update() {
    const float angle = direction * turnSpeed;
    if (X) transform().Rotate({1, 0, 0}, angle);
    if (Y) transform().Rotate({0, 1, 0}, angle);
    if (Z) transform().Rotate({0, 0, 1}, angle);
}

}  // namespace game
