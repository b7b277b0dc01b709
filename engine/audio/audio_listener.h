// engine/audio/audio_listener.h
// The ears of the scene, usually on the main camera: a front end places positional sound
// relative to the active listener. Also the home of the global audio pause, as game code
// knows it: AudioListener::setPause(true) holds every source until it is set false.
#pragma once

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace engine {

class AudioListener final : public Component {
public:
    // The current world's global audio pause (AudioSystem::setPaused).
    static void setPause(bool paused);
    static bool pause();

    // The first active, enabled listener (in the order they were enabled), or nullptr.
    static AudioListener* active(World& world);

    static void reflect(Reflect<AudioListener>&) {}

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
