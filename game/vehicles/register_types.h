// game/vehicles/register_types.h
#pragma once

namespace game {

// Registers the crane, vehicle, follower, camera, dial and bullet components so scenes can
// create them by name.
void registerVehiclesTypes();

}  // namespace game
