// engine/audio/music_track.cpp
#include "engine/audio/music_track.h"

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace engine {

// Passes clip and volume to the AudioSystem; disabling sends nothing, so the music continues.
void MusicTrack::OnEnable() { world().service<AudioSystem>().playMusic(clip, volume); }

}  // namespace engine
