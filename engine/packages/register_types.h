// engine/packages/register_types.h
#pragma once

namespace engine {

// Registers the packages' components (HUD markers, car controller, combat kit, creature
// AI), so scenes can create them by name.
void registerPackagesTypes();

}  // namespace engine
