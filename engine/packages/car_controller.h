// engine/packages/car_controller.h
// An arcade car. While player control is on, the "Vertical" axis accelerates it along its
// forward (or brakes it when pushed against the motion) and "Horizontal" steers it by
// turning about the world's vertical at a rate that grows with its speed, so a standing car
// does not turn. With control off it ignores the axes and coasts to a stop. It moves through
// the object's CharacterController when there is one, else directly. Wheels are the game's.
#pragma once

#include "engine/core/component.h"
#include "engine/packages/ground_mover.h"
#include "engine/reflect/reflect.h"

namespace engine {

class CarController final : public Component {
public:
    bool playerControl = false;   // player input drives the car; false: it ignores the driving controls
    float maxSpeed = 20;          // units per second, forwards
    float maxReverseSpeed = 6;    // units per second, backwards
    float acceleration = 8;       // units per second squared, at full throttle
    float brakeDeceleration = 16; // units per second squared, at full throttle against the motion
    float coastDeceleration = 3;  // units per second squared, without throttle
    float turnRate = 60;          // degrees per second at full steering and maxSpeed
    float gravity = 20;           // units per second squared, with a CharacterController only

    void SetPlayerControl(bool on) { playerControl = on; }
    // Signed: positive forwards.
    float speed() const { return speed_; }

    void dumpState(nlohmann::json& out) const override;
    static void reflect(Reflect<CarController>& r);

protected:
    void Awake() override;
    void Update() override;

private:
    void accelerate(float throttle, float dt);

    float speed_ = 0;
    GroundMover mover_;
};

}  // namespace engine
