// engine/physics/register_types.h
#pragma once

namespace engine {

// Registers the physics components, so scenes can create them by name.
void registerPhysicsTypes();

}  // namespace engine
