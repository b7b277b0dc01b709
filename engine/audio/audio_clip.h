// engine/audio/audio_clip.h
// A sound: either decoded into memory (16-bit PCM, interleaved when stereo: the effects) or
// streamed from its file while it plays (Ogg Vorbis: music and long loops), in which case it
// holds only the file and what its header says. Shared and immutable once made, so the
// cache, every source and an audio output can hold the same one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    int sampleRate = 0;   // frames per second
    int channels = 0;     // 1 or 2
    std::vector<std::int16_t> samples;   // empty for a streamed clip
    std::filesystem::path streamFile;    // set for a streamed clip
    std::size_t streamFrames = 0;
    std::string path;   // relative to the content folder, as the first to load it named it

    bool streamed() const { return !streamFile.empty(); }
    std::size_t frames() const {
        if (streamed()) return streamFrames;
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    // Seconds.
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

}  // namespace engine
