// engine/packages/first_person_controller.h
// The on-foot player of the combat kit: walks its object by "Vertical" (forward) and
// "Horizontal" (strafe) relative to the way it faces, through its CharacterController when
// it has one (sliding along walls, falling under gravity until it stands on something);
// "Mouse X" turns the object about the world's vertical and "Mouse Y" pitches `camera`.
// The mouse axes are per-frame movements, so a turn is not scaled by the frame time.
// Paused (time scale 0), put away (its object inactive) or disabled, it neither walks nor
// turns; paused, the camera still rides at the eye, so a player put somewhere is seen there.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/packages/ground_mover.h"
#include "engine/packages/input_button.h"
#include "engine/reflect/action_list.h"
#include "engine/reflect/reflect.h"

namespace engine {

class FirstPersonController final : public Component {
public:
    float walkSpeed = 5;   // units per second at full stick; a diagonal is no faster
    float gravity = 20;    // units per second squared, with a CharacterController only
    // Degrees per unit of "Mouse X"/"Mouse Y". Input gives 0.1 unit per pixel, so a swipe
    // across a 1280-pixel-wide screen turns about 190 degrees.
    float lookSensitivity = 1.5f;
    // Degrees, positive looks down (as a rotation about the camera's right); kept within
    // -90..90 so the view never turns over.
    float minPitch = -80;
    float maxPitch = 80;
    // Looking only while this button is held (and in the frame it is let go, which carries
    // the drag's last movement); none: always. Pointer 0 keeps a desktop mouse that only
    // passes over the screen from turning the player; the swipe area holds it while dragged.
    InputButton lookButton;
    Ref<Transform> camera;      // turned with the object and pitched; unset: nothing pitches
    Ref<Transform> eye;         // the camera is put here every frame; unset: it is left where it is
    // Units behind the eye along the view; 0: first person. The camera comes nearer where a
    // solid collider (a wall, the ground when looking up) stands between it and the eye, so
    // the view never shows the inside of a wall.
    float cameraDistance = 0;
    float stepLength = 0.8f;    // units walked on the ground between two onStep calls; 0: none
    ActionList onStep;          // runs at every step (the footstep's sound)

    // Degrees, positive down, within the limits.
    float pitch() const { return pitch_; }
    bool isGrounded() const;

    void dumpState(nlohmann::json& out) const override;
    static void reflect(Reflect<FirstPersonController>& r);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    bool looking(const Input& input) const;
    glm::vec2 pitchRange() const;   // (lowest, highest) pitch in degrees
    void placeCamera();
    float clearDistanceBehind(glm::vec3 eye, glm::vec3 back) const;   // up to cameraDistance
    void countSteps(glm::vec3 before);   // runs onStep for each stepLength walked on the ground

    GroundMover mover_;
    float pitch_ = 0;
    float stride_ = 0;   // units walked since the last step
};

}  // namespace engine
