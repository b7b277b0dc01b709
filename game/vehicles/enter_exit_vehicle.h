// game/vehicles/enter_exit_vehicle.h
// Switches the player between walking and driving: Enter swaps the on-foot rig (camera,
// weapons, body, effects, touch controls) for the vehicle's camera and driving controls
// and lets the rig ride along under the vehicle; Exit swaps back and returns the rig to
// the parent the first-person camera had at the start. Lives on the vehicle.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/reflect/reflect.h"

namespace engine {
class Button;
}

namespace game {

class EnterExitVehicle final : public engine::Component {
public:
    engine::Ref<engine::Button> btnEnter;   // hidden by Enter, shown by Exit
    engine::Ref<engine::Button> btnExit;    // shown by Enter, hidden by Exit
    engine::Ref<engine::SceneObject> fps_controls;
    engine::Ref<engine::SceneObject> driving_controls;
    engine::Ref<engine::SceneObject> vehicle_camera;
    engine::Ref<engine::SceneObject> FPS_Camera;
    engine::Ref<engine::SceneObject> FPS_Weapons;
    engine::Ref<engine::SceneObject> FPS_Player;
    engine::Ref<engine::SceneObject> FPS_Effects;
    engine::Ref<engine::Transform> oldparent;   // FPS_Camera's parent when first enabled; the rig's home on exit

    // Neither checks the current state: each applies its arrangement.
    void Enter();
    void Exit();

    static void reflect(engine::Reflect<EnterExitVehicle>& r);

protected:
    void OnEnable() override;

private:
    void switchRig(bool driving);

    bool wired_ = false;
};

}  // namespace game
