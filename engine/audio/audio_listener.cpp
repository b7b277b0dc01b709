// engine/audio/audio_listener.cpp
#include "engine/audio/audio_listener.h"

#include <stdexcept>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Forwards the listener component and the global pause to a world's AudioSystem. The static pause
// calls go through the current world and throw std::logic_error when there is none, while enabling
// and disabling register with the component's own world.
AudioSystem& currentAudio() {
    World* w = World::current();
    if (!w) throw std::logic_error("the audio pause needs a World");
    return w->service<AudioSystem>();
}

}  // namespace

void AudioListener::setPause(bool paused) { currentAudio().setPaused(paused); }

bool AudioListener::pause() { return currentAudio().paused(); }

void AudioListener::OnEnable() { world().service<AudioSystem>().addListener(*this); }

void AudioListener::OnDisable() { world().service<AudioSystem>().removeListener(*this); }

AudioListener* AudioListener::active(World& world) { return world.service<AudioSystem>().listener(); }

}  // namespace engine
