// engine/audio/register_types.cpp
#include "engine/audio/register_types.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/music_track.h"
#include "engine/audio/sound_variants.h"

namespace engine {

// Gives the AudioCategory values their text names, then calls typeOf for the component types,
// SoundVariants included; a new audio component needs its own line here.
void registerAudioTypes() {
    defineEnum<AudioCategory>({{"effects", AudioCategory::effects}, {"music", AudioCategory::music}});
    typeOf<AudioSource>();
    typeOf<AudioListener>();
    typeOf<MusicTrack>();
    typeOf<SoundVariants>();
}

}  // namespace engine
