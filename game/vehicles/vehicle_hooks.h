// game/vehicles/vehicle_hooks.h
// Connects the weapon's per-shot hook to the level's bullet counter: every shot is one
// BulletsScript::OnBulletUse on the live counter, when there is one. A hook already in the
// slot keeps running first. Called once by the app at start-up.
#pragma once

namespace game {

void wireVehicleHooks();

}  // namespace game
