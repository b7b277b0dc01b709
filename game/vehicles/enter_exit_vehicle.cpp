// game/vehicles/enter_exit_vehicle.cpp
#include "game/vehicles/enter_exit_vehicle.h"

#include <array>

#include "engine/packages/car_controller.h"
#include "engine/packages/hud_markers.h"
#include "engine/ui/button.h"

namespace game {

void EnterExitVehicle::reflect(engine::Reflect<EnterExitVehicle>& r) {
    r.field("btnEnter", &EnterExitVehicle::btnEnter)
     .field("btnExit", &EnterExitVehicle::btnExit)
     .field("fps_controls", &EnterExitVehicle::fps_controls)
     .field("driving_controls", &EnterExitVehicle::driving_controls)
     .field("vehicle_camera", &EnterExitVehicle::vehicle_camera)
     .field("FPS_Camera", &EnterExitVehicle::FPS_Camera)
     .field("FPS_Weapons", &EnterExitVehicle::FPS_Weapons)
     .field("FPS_Player", &EnterExitVehicle::FPS_Player)
     .field("FPS_Effects", &EnterExitVehicle::FPS_Effects)
     .field("oldparent", &EnterExitVehicle::oldparent)
     .op("Enter", &EnterExitVehicle::Enter)
     .op("Exit", &EnterExitVehicle::Exit);
}

// The buttons may outlive the vehicle, so their listeners hold a Ref, not this.
void EnterExitVehicle::OnEnable() {
    if (wired_) return;
    wired_ = true;
    const engine::Ref<EnterExitVehicle> self(this);
    btnEnter->onClick.AddListener(*this, "Enter", [self] { if (self) self->Enter(); });
    btnExit->onClick.AddListener(*this, "Exit", [self] { if (self) self->Exit(); });
    oldparent = FPS_Camera->transform().parent();
}

void EnterExitVehicle::Enter() { switchRig(true); }

void EnterExitVehicle::Exit() { switchRig(false); }

// Exit computes no position: the rig reappears where the vehicle carried it, at the offset
// it had when entering. All four go home under FPS_Camera's recorded parent.
void EnterExitVehicle::switchRig(bool driving) {
    btnEnter->gameObject().SetActive(!driving);
    btnExit->gameObject().SetActive(driving);
    driving_controls->SetActive(driving);
    vehicle_camera->SetActive(driving);
    fps_controls->SetActive(!driving);
    const std::array<engine::SceneObject*, 4> rig{&*FPS_Camera, &*FPS_Weapons, &*FPS_Player, &*FPS_Effects};
    for (engine::SceneObject* o : rig) o->SetActive(!driving);
    engine::Transform* home = driving ? &transform() : oldparent.get();
    for (engine::SceneObject* o : rig) o->transform().SetParent(home);
    if (auto* car = GetComponent<engine::CarController>()) car->SetPlayerControl(driving);
    if (auto* markers = engine::HudMarkers::instance()) markers->ChangeCamera();
}

}  // namespace game
