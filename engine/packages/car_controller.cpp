// engine/packages/car_controller.cpp
#include "engine/packages/car_controller.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {
namespace {

float toward(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

}  // namespace

void CarController::reflect(Reflect<CarController>& r) {
    r.field("playerControl", &CarController::playerControl)
     .field("maxSpeed", &CarController::maxSpeed)
     .field("maxReverseSpeed", &CarController::maxReverseSpeed)
     .field("acceleration", &CarController::acceleration)
     .field("brakeDeceleration", &CarController::brakeDeceleration)
     .field("coastDeceleration", &CarController::coastDeceleration)
     .field("turnRate", &CarController::turnRate)
     .field("gravity", &CarController::gravity)
     .op<bool>("SetPlayerControl", &CarController::SetPlayerControl);
}

void CarController::Awake() { mover_.bind(gameObject()); }

void CarController::accelerate(float throttle, float dt) {
    if (throttle == 0) {
        speed_ = toward(speed_, 0, coastDeceleration * dt);
    } else if (speed_ != 0 && (throttle > 0) != (speed_ > 0)) {
        // Braking stops at zero; holding on drives the other way from the next frame.
        speed_ = toward(speed_, 0, std::abs(throttle) * brakeDeceleration * dt);
    } else {
        speed_ += throttle * acceleration * dt;
    }
    speed_ = std::clamp(speed_, -std::max(maxReverseSpeed, 0.0f), std::max(maxSpeed, 0.0f));
}

void CarController::Update() {
    const float dt = static_cast<float>(world().deltaTime());
    if (dt <= 0) return;
    float throttle = 0, steer = 0;
    if (playerControl) {
        const Input& input = world().service<Input>();
        throttle = std::clamp(input.GetAxis("Vertical"), -1.0f, 1.0f);
        steer = std::clamp(input.GetAxis("Horizontal"), -1.0f, 1.0f);
    }
    accelerate(throttle, dt);

    // Signed by the speed, so a reversing car turns the way its wheels point.
    const float grip = maxSpeed > 0 ? std::clamp(speed_ / maxSpeed, -1.0f, 1.0f) : 0.0f;
    if (steer != 0 && grip != 0) transform().Rotate({0, 1, 0}, steer * turnRate * grip * dt, Space::World);

    const glm::vec3 move = transform().forward() * (speed_ * dt);
    const glm::vec3 moved = mover_.move(transform(), move, gravity, dt);
    // Against a wall the car loses the speed it could not use (a hair's shortfall from
    // rounding or the mover's skin is not a wall).
    const float wanted = std::abs(speed_ * dt);
    if (wanted > 0) {
        const float made = glm::dot(moved, move) / wanted;
        if (made < wanted * 0.99f) speed_ *= std::max(made, 0.0f) / wanted;
    }
}

void CarController::dumpState(nlohmann::json& out) const { out["speed"] = speed_; }

}  // namespace engine
