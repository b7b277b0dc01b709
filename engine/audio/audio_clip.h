// engine/audio/audio_clip.h
// A decoded sound: 16-bit PCM samples, interleaved when stereo. Shared and immutable once
// decoded, so the cache, every source and an audio output can hold the same one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct AudioClip {
    int sampleRate = 0;   // frames per second
    int channels = 0;     // 1 or 2
    std::vector<std::int16_t> samples;

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    // Seconds.
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

}  // namespace engine
