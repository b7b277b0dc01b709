// game/vehicles/wheel_mover.h
// Spins an object about its own x, y and z axes (those switched on, in that order) by a
// fixed angle per frame; the angle is not scaled by the frame time, so the spin follows
// the frame rate.
#pragma once

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace game {

class WheelMover final : public engine::Component {
public:
    float turnSpeed = 10;   // degrees per frame
    // The axes to spin about, listed under "Select any of rotation axis".
    bool X = false;
    bool Y = false;
    bool Z = false;
    float direction = 1;    // factor on the angle; -1 reverses the spin

    static void reflect(engine::Reflect<WheelMover>& r);

protected:
    void Update() override;
};

}  // namespace game
