// engine/audio/voice_mixer.cpp
#include "engine/audio/voice_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

VoiceMixer::VoiceMixer(int sampleRate, int channels)
    : rate_(sampleRate >= 1 ? sampleRate : 48000), channels_(channels == 1 || channels == 2 ? channels : 2) {
    voices_.reserve(32);
}

void VoiceMixer::start(const Voice& voice) {
    const AudioClip* clip = voice.clip.get();
    if (!clip || clip->sampleRate <= 0 || clip->channels < 1 || clip->channels > 2 || clip->frames() == 0) return;
    voices_.push_back({voice, 0.0, static_cast<double>(clip->sampleRate) / rate_});
}

void VoiceMixer::stop(VoiceId id) {
    std::erase_if(voices_, [id](const Playing& p) { return p.voice.id == id; });
}

float VoiceMixer::sampleAt(const Playing& p, double position, int channel) const {
    const AudioClip& clip = *p.voice.clip;
    const std::size_t frames = clip.frames();
    const auto i = static_cast<std::size_t>(position);
    const float t = static_cast<float>(position - static_cast<double>(i));
    // Past the last frame a looping clip wraps to its start; a one-shot fades to its end value.
    const std::size_t next = i + 1 < frames ? i + 1 : (p.voice.loop ? 0 : i);
    auto at = [&](std::size_t frame) {
        const std::size_t base = frame * static_cast<std::size_t>(clip.channels);
        if (clip.channels == 1) return static_cast<float>(clip.samples[base]);
        if (channels_ == 1) return 0.5f * (static_cast<float>(clip.samples[base]) + static_cast<float>(clip.samples[base + 1]));
        return static_cast<float>(clip.samples[base + static_cast<std::size_t>(channel)]);
    };
    return at(i) + (at(next) - at(i)) * t;
}

void VoiceMixer::mix(std::int16_t* out, int frames) {
    const std::size_t samples = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_);
    if (paused_ || voices_.empty()) {
        std::fill(out, out + samples, std::int16_t{0});
        return;
    }
    accum_.assign(samples, 0.0f);
    for (Playing& p : voices_) {
        const double length = static_cast<double>(p.voice.clip->frames());
        const float volume = std::clamp(p.voice.volume, 0.0f, 1.0f);
        for (int f = 0; f < frames; ++f) {
            if (p.position >= length) {
                if (!p.voice.loop) break;
                p.position = std::fmod(p.position, length);
            }
            for (int c = 0; c < channels_; ++c)
                accum_[static_cast<std::size_t>(f * channels_ + c)] += sampleAt(p, p.position, c) * volume;
            p.position += p.step;
        }
    }
    std::erase_if(voices_, [](const Playing& p) {
        return !p.voice.loop && p.position >= static_cast<double>(p.voice.clip->frames());
    });
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(accum_[i], -32768.0f, 32767.0f)));
}

}  // namespace engine
