// engine/audio/sdl_audio_output.cpp
#include "engine/audio/sdl_audio_output.h"

#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/log/log.h"

namespace engine {
namespace {

// What the sound system's libraries write to standard error while the device opens (a
// machine without a sound card gets a screenful of driver lines), held back so that it can
// be said in one line.
class StderrHeldBack {
public:
    StderrHeldBack() {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = file_ ? ::dup(STDERR_FILENO) : -1;
        if (saved_ >= 0) ::dup2(::fileno(file_), STDERR_FILENO);
    }
    ~StderrHeldBack() { release(); }

    // Standard error back as it was; the lines written meanwhile.
    std::vector<std::string> release() {
        std::vector<std::string> lines;
        if (saved_ < 0) return lines;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
        std::rewind(file_);
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, file_)) {
            std::string line = buffer;
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            if (!line.empty()) lines.push_back(line);
        }
        std::fclose(file_);
        file_ = nullptr;
        return lines;
    }

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

// " (the sound system said: FIRST, and N more lines)", or "" when it said nothing.
std::string whatItSaid(const std::vector<std::string>& lines) {
    if (lines.empty()) return "";
    std::string s = "; the sound system said: " + escapedForLog(lines.front(), 160, false);
    if (lines.size() > 1) s += " (and " + std::to_string(lines.size() - 1) + " more lines)";
    return s;
}

}  // namespace

SdlAudioOutput::SdlAudioOutput() {
    StderrHeldBack held;
    auto silent = [&held](const std::string& why) {
        log().warning("audio: no sound device (" + why + whatItSaid(held.release()) + "); playing silent");
    };
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            silent(SDL_GetError());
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
        silent(device_ == 0 ? SDL_GetError() : "it offers no mono or stereo output");
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        device_ = 0;
        return;
    }
    if (const std::string said = whatItSaid(held.release()); !said.empty())
        log().warning("audio: sound device open" + said);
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

void SdlAudioOutput::setListener(const std::optional<ListenerPose>& listener) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_->setListener(listener);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutput::setCategoryGain(AudioCategory category, float gain) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_->setCategoryGain(category, gain);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutput::move(VoiceId id, glm::vec3 position) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_->move(id, position);
    SDL_UnlockAudioDevice(device_);
}

}  // namespace engine
