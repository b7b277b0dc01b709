// engine/audio/voice_mixer.cpp
#include "engine/audio/voice_mixer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {
namespace {

// Frames a streamed voice decodes at a time: about 90 ms at 44.1 kHz.
constexpr std::size_t kStreamChunk = 4096;

}  // namespace

// rate_ ends up at least 1, which start() needs because it divides by it, and channels_ is 1 or 2,
// which the two-element gains rely on.
VoiceMixer::VoiceMixer(int sampleRate, int channels)
    : rate_(sampleRate >= 1 ? sampleRate : 48000), channels_(channels == 1 || channels == 2 ? channels : 2) {
    voices_.reserve(32);
}

void VoiceMixer::start(const Voice& voice) {
    const AudioClip* clip = voice.clip.get();
    if (!clip || clip->sampleRate <= 0 || clip->channels < 1 || clip->channels > 2 || clip->frames() == 0) return;
    // A 22050 Hz clip on a 44100 Hz output gets a step of 0.5, so each clip frame spans two output
    // frames.
    Playing p{voice, 0.0, static_cast<double>(clip->sampleRate) / rate_, nullptr};
    if (clip->streamed()) {
        std::string error;
        auto stream = VorbisStream::open(clip->streamFile, error);
        // The window is indexed with the clip's channel count, so a stream that disagrees with it
        // would be read at wrong offsets.
        if (!stream || stream->channels() != clip->channels) return;
        p.window = std::make_unique<Window>();
        p.window->stream = std::move(stream);
        // Room for the frames ensure() keeps plus a fresh chunk, to spare reallocation while
        // mixing.
        p.window->samples.reserve(2 * kStreamChunk * static_cast<std::size_t>(clip->channels));
    }
    voices_.push_back(std::move(p));
}

// An unknown id changes nothing. The new place is heard from the next mix(), which works out the
// gains afresh.
void VoiceMixer::move(VoiceId id, glm::vec3 position) {
    for (Playing& p : voices_)
        if (p.voice.id == id) p.voice.position = position;
}

std::array<float, 2> VoiceMixer::gains(const Voice& v) const {
    const float volume = std::clamp(v.volume, 0.0f, 1.0f) * categoryGain_[static_cast<std::size_t>(v.category)];
    const float blend = std::clamp(v.spatialBlend, 0.0f, 1.0f);
    if (!listener_ || blend <= 0) return {volume, volume};
    const glm::vec3 to = v.position - listener_->position;
    const float distance = glm::length(to);
    // At 10 m this gives 5 / 10, half the loudness; within 5 m it stays 1.
    const float fall = distance > kReferenceDistance ? kReferenceDistance / distance : 1.0f;
    std::array<float, 2> side{1, 1};
    // Almost on top of the listener there is no usable direction, and the division below would
    // blow up, so the sound stays centred.
    if (channels_ == 2 && distance > 1e-4f) {
        // Equal power across the stereo field, both at full strength straight ahead or behind.
        const float pan = std::clamp(glm::dot(to / distance, listener_->right), -1.0f, 1.0f);
        // Maps pan -1, 0 and 1 to 0, a quarter pi and half pi. The centre gives 0.707 * 1.414 = 1
        // on both sides; fully left gives 1 and 0, the cap holding back 1.414.
        const float angle = (pan + 1) * 0.25f * 3.14159265f;
        side = {std::min(1.0f, std::cos(angle) * 1.41421356f), std::min(1.0f, std::sin(angle) * 1.41421356f)};
    }
    return {volume * ((1 - blend) + blend * fall * side[0]), volume * ((1 - blend) + blend * fall * side[1])};
}

void VoiceMixer::stop(VoiceId id) {
    // Erasing the entry also destroys its window and with that the voice's own stream.
    std::erase_if(voices_, [id](const Playing& p) { return p.voice.id == id; });
}

// Must succeed before sampleAt() reads the frame. Frames may only be asked for in rising order,
// since those before `frame` are discarded from the window.
bool VoiceMixer::ensure(Playing& p, std::size_t frame) {
    const AudioClip& clip = *p.voice.clip;
    if (!p.window) return frame < clip.frames() || p.voice.loop;
    Window& w = *p.window;
    const auto ch = static_cast<std::size_t>(clip.channels);
    // Asks for one frame beyond `frame`, because interpolation reads the next one too. With 4096
    // frames held from 0, frame 4095 triggers decoding: 4095 are dropped, one is kept, and a full
    // chunk moves the end to 8191.
    while (frame + 1 >= w.end(clip.channels) && !w.ended) {
        // Keep from `frame` on; decode the next chunk behind it.
        const std::size_t drop = std::min(frame, w.end(clip.channels)) - w.start;
        w.samples.erase(w.samples.begin(), w.samples.begin() + static_cast<std::ptrdiff_t>(drop * ch));
        w.start += drop;
        const std::size_t held = w.samples.size();
        w.samples.resize(held + kStreamChunk * ch);
        const std::size_t got = w.stream->read(w.samples.data() + held, kStreamChunk, p.voice.loop);
        w.samples.resize(held + got * ch);
        if (got < kStreamChunk && !p.voice.loop) w.ended = true;
        // Even a loop ends when its stream gives nothing, or this while would spin for ever.
        if (got == 0) w.ended = true;
    }
    return frame < w.end(clip.channels);
}

float VoiceMixer::sampleAt(const Playing& p, double position, int channel) const {
    const AudioClip& clip = *p.voice.clip;
    const auto i = static_cast<std::size_t>(position);
    // At position 2.25 the result is frame 2 plus a quarter of the way to frame 3.
    const float t = static_cast<float>(position - static_cast<double>(i));
    const std::int16_t* data = clip.samples.data();
    std::size_t first = 0, count = clip.frames();
    if (p.window) {
        data = p.window->samples.data();
        first = p.window->start;
        count = p.window->end(clip.channels);
    }
    // Past the last frame a looping memory clip wraps to its start; a one-shot (or a stream
    // at its very end) holds its last value.
    const std::size_t next = i + 1 < count ? i + 1 : (p.voice.loop && !p.window ? 0 : i);
    auto at = [&](std::size_t frame) {
        // Frames are counted from the start of the play, while the window holds only those from
        // `first` on.
        const std::size_t base = (frame - first) * static_cast<std::size_t>(clip.channels);
        if (clip.channels == 1) return static_cast<float>(data[base]);
        if (channels_ == 1) return 0.5f * (static_cast<float>(data[base]) + static_cast<float>(data[base + 1]));
        return static_cast<float>(data[base + static_cast<std::size_t>(channel)]);
    };
    return at(i) + (at(next) - at(i)) * t;
}

bool VoiceMixer::finished(const Playing& p) const {
    if (p.window) return p.window->ended && p.position >= static_cast<double>(p.window->end(p.voice.clip->channels));
    return !p.voice.loop && p.position >= static_cast<double>(p.voice.clip->frames());
}

void VoiceMixer::mix(std::int16_t* out, int frames) {
    const std::size_t samples = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_);
    // Returns before any position moves, which is how a pause keeps each voice's place.
    if (paused_ || voices_.empty()) {
        std::fill(out, out + samples, std::int16_t{0});
        return;
    }
    // Voices are summed as floats, so loud ones may pass the 16-bit range together and are clipped
    // once, at the end.
    accum_.assign(samples, 0.0f);
    for (Playing& p : voices_) {
        const double length = static_cast<double>(p.voice.clip->frames());
        // Taken once per call, so listener, volume and position hold for the whole buffer.
        const std::array<float, 2> gain = gains(p.voice);
        for (int f = 0; f < frames; ++f) {
            // A memory clip's loop wraps its position; a stream's position runs on, since its
            // stream itself goes round.
            if (!p.window && p.position >= length) {
                if (!p.voice.loop) break;
                // Keeps the fraction: 100.5 in a clip of 100 frames goes on at 0.5, so the loop
                // does not drift.
                p.position = std::fmod(p.position, length);
            }
            // Only a streamed voice can fail here, as a memory clip's position is below its length
            // by now; p.window is therefore set.
            if (!ensure(p, static_cast<std::size_t>(p.position))) {
                p.window->ended = true;
                break;
            }
            for (int c = 0; c < channels_; ++c)
                accum_[static_cast<std::size_t>(f * channels_ + c)] +=
                    sampleAt(p, p.position, c) * gain[static_cast<std::size_t>(c)];
            p.position += p.step;
        }
    }
    // Done after the loop, since erasing inside it would invalidate the iteration over voices_.
    std::erase_if(voices_, [this](const Playing& p) { return finished(p); });
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(accum_[i], -32768.0f, 32767.0f)));
}

}  // namespace engine
