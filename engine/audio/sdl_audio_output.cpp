// engine/audio/sdl_audio_output.cpp
#include "engine/audio/sdl_audio_output.h"

#include <SDL.h>

#include "engine/log/log.h"

namespace engine {

SdlAudioOutput::SdlAudioOutput() {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log().info(std::string("audio: no sound device (") + SDL_GetError() + "); playing silent");
            return;
        }
        ownsSubsystem_ = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;   // about 21 ms a buffer: short enough for clicks to feel immediate
    want.callback = &SdlAudioOutput::callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0 || (have.channels != 1 && have.channels != 2)) {
        log().info(std::string("audio: no sound device (") +
                   (device_ == 0 ? SDL_GetError() : "it offers no mono or stereo output") + "); playing silent");
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        device_ = 0;
        return;
    }
    // A device opens paused, so no callback runs before the mixer for its format exists.
    mixer_ = std::make_unique<VoiceMixer>(have.freq, have.channels);
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::callback(void* self, unsigned char* stream, int bytes) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    const int frames = bytes / static_cast<int>(sizeof(std::int16_t)) / out->mixer_->channels();
    out->mixer_->mix(reinterpret_cast<std::int16_t*>(stream), frames);
}

void SdlAudioOutput::start(const Voice& voice) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_->start(voice);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutput::stop(VoiceId id) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_->stop(id);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutput::setPaused(bool paused) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_->setPaused(paused);
    SDL_UnlockAudioDevice(device_);
}

}  // namespace engine
