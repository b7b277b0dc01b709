// engine/audio/register_types.cpp
#include "engine/audio/register_types.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"

namespace engine {

void registerAudioTypes() {
    typeOf<AudioSource>();
    typeOf<AudioListener>();
}

}  // namespace engine
