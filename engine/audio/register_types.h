// engine/audio/register_types.h
#pragma once

namespace engine {

// Registers AudioSource, AudioListener and MusicTrack so scenes can create them.
void registerAudioTypes();

}  // namespace engine
