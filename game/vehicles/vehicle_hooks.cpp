// game/vehicles/vehicle_hooks.cpp
#include "game/vehicles/vehicle_hooks.h"

#include <utility>

#include "engine/packages/weapon.h"
#include "game/vehicles/bullets_script.h"

namespace game {

// Moves the current shot callable into its replacement's capture, so a second call would count
// every shot twice.
void wireVehicleHooks() {
    engine::Weapon::onShot = [previous = std::move(engine::Weapon::onShot)](engine::Weapon& weapon) {
        if (previous) previous(weapon);
        if (BulletsScript::instance) BulletsScript::instance->OnBulletUse();
    };
}

}  // namespace game
