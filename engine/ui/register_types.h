// engine/ui/register_types.h
#pragma once

namespace engine {

// Registers the UI components and enums, so scenes can create them by name.
void registerUiTypes();

}  // namespace engine
