// engine/audio/register_types.h
#pragma once

namespace engine {

// Registers AudioSource and AudioListener so scenes can create them.
void registerAudioTypes();

}  // namespace engine
