// game/vehicles/register_types.cpp
#include "game/vehicles/register_types.h"

#include "game/vehicles/align_ai.h"
#include "game/vehicles/bullets_script.h"
#include "game/vehicles/camera_rotate.h"
#include "game/vehicles/circular_slider.h"
#include "game/vehicles/enter_exit_vehicle.h"
#include "game/vehicles/player_follower.h"
#include "game/vehicles/position_mapper.h"
#include "game/vehicles/ship_building_crane.h"
#include "game/vehicles/wheel_mover.h"

namespace game {

// Calls engine::typeOf once for each component type listed here and ignores what it returns; the
// calls themselves are the registration. A component added to this group needs its own line here
// and its include above before scenes can create it by name.
void registerVehiclesTypes() {
    engine::typeOf<ShipBuildingCrane>();
    engine::typeOf<EnterExitVehicle>();
    engine::typeOf<PlayerFollower>();
    engine::typeOf<PositionMapper>();
    engine::typeOf<AlignAI>();
    engine::typeOf<WheelMover>();
    engine::typeOf<CameraRotate>();
    engine::typeOf<CircularSlider>();
    engine::typeOf<BulletsScript>();
}

}  // namespace game
