// engine/audio/sdl_audio_output.h
// Sound through SDL audio: the default output device, fed by a VoiceMixer from SDL's audio
// thread. Without a device (none on the machine, no audio driver) it logs one warning line and
// stays silent; the game runs on as it would headless. What the sound system's libraries
// print while the device opens is folded into that one line instead of reaching the terminal.
#pragma once

#include <memory>

#include "engine/audio/audio_output.h"
#include "engine/audio/voice_mixer.h"

namespace engine {

class SdlAudioOutput final : public AudioOutput {
public:
    // Opens the default device at 48 kHz stereo (or what the device offers instead).
    SdlAudioOutput();
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool hasDevice() const { return device_ != 0; }

    void start(const Voice& voice) override;
    void stop(VoiceId id) override;
    void setPaused(bool paused) override;
    void setListener(const std::optional<ListenerPose>& listener) override;
    void move(VoiceId id, glm::vec3 position) override;
    void setCategoryGain(AudioCategory category, float gain) override;

private:
    static void callback(void* self, unsigned char* stream, int bytes);

    std::uint32_t device_ = 0;
    bool ownsSubsystem_ = false;
    std::unique_ptr<VoiceMixer> mixer_;
};

}  // namespace engine
