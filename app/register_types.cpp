// app/register_types.cpp
#include "app/register_types.h"

#include "ads/register_types.h"
#include "engine/anim/register_types.h"
#include "engine/audio/register_types.h"
#include "engine/core/mesh_filter.h"
#include "engine/input/register_types.h"
#include "engine/packages/register_types.h"
#include "engine/physics/register_types.h"
#include "engine/render/register_types.h"
#include "engine/services/register_types.h"
#include "engine/ui/register_types.h"
#include "game/actions/action_hooks.h"
#include "game/actions/register_types.h"
#include "game/mission/package_hooks.h"
#include "game/mission/register_types.h"
#include "game/shell/register_types.h"
#include "game/vehicles/register_types.h"
#include "game/vehicles/vehicle_hooks.h"
#include "tools/register_types.h"

namespace shipyard {

// Runs the registration functions of the engine, ads, game and tools modules in one fixed
// sequence, with the game's hook wiring in between. main() calls it before it creates the world,
// and before the edit and check commands. A module with its own registration function needs its
// call here.
void registerAllTypes() {
    engine::registerCoreTypes();
    engine::registerAnimTypes();
    engine::registerAudioTypes();
    engine::registerServicesTypes();
    engine::registerUiTypes();
    engine::registerInputTypes();
    engine::registerPhysicsTypes();
    engine::registerPackagesTypes();
    engine::registerRenderTypes();
    ads::registerAdsTypes();
    game::registerShellTypes();
    game::registerMissionTypes();
    // Wired right after the types of the module that declares the hooks; the action and vehicle
    // hooks below keep the same order.
    game::wirePackageHooks();
    game::registerActionsTypes();
    game::wireActionHooks();
    game::registerVehiclesTypes();
    game::wireVehicleHooks();
    tools::registerToolsTypes();
}

}  // namespace shipyard
