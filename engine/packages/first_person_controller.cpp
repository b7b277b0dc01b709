// engine/packages/first_person_controller.cpp
#include "engine/packages/first_person_controller.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

constexpr float kPitchBound = 90;
const glm::vec3 kUp{0, 1, 0};

// The object's heading on the ground: its forward without the vertical part. A pitched or
// rolled player object still walks level.
glm::vec3 groundForward(const Transform& t) {
    glm::vec3 f = t.forward();
    f.y = 0;
    if (glm::length(f) < 1e-4f) {
        // Facing straight up or down: the right axis still tells the heading.
        glm::vec3 r = t.right();
        r.y = 0;
        f = glm::cross(r, kUp);
    }
    const float len = glm::length(f);
    return len < 1e-4f ? glm::vec3(0, 0, 1) : f / len;
}

}  // namespace

void FirstPersonController::reflect(Reflect<FirstPersonController>& r) {
    r.field("walkSpeed", &FirstPersonController::walkSpeed)
     .field("gravity", &FirstPersonController::gravity)
     .field("lookSensitivity", &FirstPersonController::lookSensitivity)
     .field("minPitch", &FirstPersonController::minPitch)
     .field("maxPitch", &FirstPersonController::maxPitch)
     .field("lookButton", &FirstPersonController::lookButton)
     .field("camera", &FirstPersonController::camera)
     .field("eye", &FirstPersonController::eye)
     .field("cameraDistance", &FirstPersonController::cameraDistance)
     .field("stepLength", &FirstPersonController::stepLength)
     .field("onStep", &FirstPersonController::onStep);
}

void FirstPersonController::Awake() {
    mover_.bind(gameObject());
    if (minPitch > maxPitch)
        log().error("FirstPersonController on " + gameObject().path() + ": minPitch " + nlohmann::json(minPitch).dump() +
                    " is above maxPitch " + nlohmann::json(maxPitch).dump() + "; the view can only stay level");
}

glm::vec2 FirstPersonController::pitchRange() const {
    if (minPitch > maxPitch) return {0, 0};   // reported at Awake; the view stays level
    return {std::clamp(minPitch, -kPitchBound, kPitchBound), std::clamp(maxPitch, -kPitchBound, kPitchBound)};
}

void FirstPersonController::Start() {
    // The camera's authored tilt, relative to the object, is where looking starts.
    if (const Transform* cam = camera.get()) {
        const glm::vec3 f = glm::inverse(transform().rotation()) * cam->forward();
        pitch_ = glm::degrees(std::atan2(-f.y, std::sqrt(f.x * f.x + f.z * f.z)));
    }
    const glm::vec2 range = pitchRange();
    pitch_ = std::clamp(pitch_, range.x, range.y);
}

// While the game holds the pointer lock the mouse cannot pass over the window by chance:
// every movement is meant as a look.
bool FirstPersonController::looking(const Input& input) const {
    if (!lookButton || input.pointerLocked()) return true;
    if (lookButton.held(input)) return true;
    return lookButton.pointer >= 0 ? input.GetMouseButtonUp(lookButton.pointer) : input.GetKeyUp(lookButton.key);
}

bool FirstPersonController::isGrounded() const {
    const CharacterController* c = GetComponent<CharacterController>();
    return c && c->inWorld() && c->isGrounded();
}

void FirstPersonController::Update() {
    const float dt = static_cast<float>(world().deltaTime());
    if (dt <= 0) return;
    const Input& input = world().service<Input>();

    if (looking(input)) {
        const float turn = input.GetAxis("Mouse X") * lookSensitivity;
        if (turn != 0) transform().Rotate(kUp, turn, Space::World);
        // Mouse Y is up-positive; looking up is a negative pitch.
        const glm::vec2 range = pitchRange();
        pitch_ = std::clamp(pitch_ - input.GetAxis("Mouse Y") * lookSensitivity, range.x, range.y);
    }

    glm::vec2 stick(std::clamp(input.GetAxis("Horizontal"), -1.0f, 1.0f),
                    std::clamp(input.GetAxis("Vertical"), -1.0f, 1.0f));
    if (const float len = glm::length(stick); len > 1) stick /= len;
    const glm::vec3 forward = groundForward(transform());
    const glm::vec3 right = glm::cross(kUp, forward);
    const glm::vec3 before = transform().position();
    mover_.move(transform(), (forward * stick.y + right * stick.x) * (walkSpeed * dt), gravity, dt);
    countSteps(before);
}

void FirstPersonController::countSteps(glm::vec3 before) {
    if (stepLength <= 0) return;
    // Walking on the ground makes steps; flying through the air does not (without a
    // character controller there is no air to tell).
    if (GetComponent<CharacterController>() && !isGrounded()) return;
    glm::vec3 moved = transform().position() - before;
    moved.y = 0;
    stride_ += glm::length(moved);
    if (stride_ < stepLength) return;
    stride_ = std::fmod(stride_, stepLength);
    onStep.Invoke();
}

void FirstPersonController::LateUpdate() { placeCamera(); }

void FirstPersonController::placeCamera() {
    Transform* cam = camera.get();
    if (!cam) return;
    const glm::quat view = transform().rotation() * glm::angleAxis(glm::radians(pitch_), glm::vec3(1, 0, 0));
    cam->setRotation(view);
    const Transform* e = eye.get();
    if (!e) return;
    const glm::vec3 back = view * glm::vec3(0, 0, -1);
    cam->setPosition(e->position() + back * clearDistanceBehind(e->position(), back));
}

float FirstPersonController::clearDistanceBehind(glm::vec3 eye, glm::vec3 back) const {
    // About the half-width of a camera's near plane, so its corners stay out of the wall too.
    constexpr float kClearance = 0.25f;
    if (!(cameraDistance > 0)) return 0;
    // A sphere swept from the eye; the walker's own colliders are not in the way.
    const auto hit = world().service<PhysicsWorld>().CapsuleCast(eye, kClearance, 2 * kClearance, back, cameraDistance,
                                                                 kDefaultRaycastLayers, GetComponent<Collider>());
    return hit ? std::max(0.0f, hit->distance) : cameraDistance;
}

void FirstPersonController::dumpState(nlohmann::json& out) const {
    out["pitch"] = pitch_;
    out["grounded"] = isGrounded();
}

}  // namespace engine
