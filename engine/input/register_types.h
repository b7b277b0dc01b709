// engine/input/register_types.h
#pragma once

namespace engine {

// Registers the on-screen controls, so scenes can create them by name.
void registerInputTypes();

}  // namespace engine
