// engine/audio/wav_test_files.h
// Builds WAV files byte by byte for the audio tests, well-formed or broken on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::testing {

struct WavSpec {
    std::uint16_t encoding = 1;   // PCM
    std::uint16_t channels = 1;
    std::uint32_t sampleRate = 8000;
    std::uint16_t bits = 16;
    int blockAlignDelta = 0;      // to break the block align on purpose
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> extraChunkBeforeData;   // a whole chunk, header included
};

inline void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void putTag(std::vector<std::uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

inline std::vector<std::uint8_t> makeWav(const WavSpec& s) {
    std::vector<std::uint8_t> b;
    b.reserve(44 + s.extraChunkBeforeData.size() + s.data.size());
    putTag(b, "RIFF");
    put32(b, 0);   // patched below
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, s.encoding);
    put16(b, s.channels);
    put32(b, s.sampleRate);
    const std::uint32_t align = static_cast<std::uint32_t>(s.channels * s.bits / 8 + s.blockAlignDelta);
    put32(b, s.sampleRate * align);
    put16(b, align);
    put16(b, s.bits);
    b.insert(b.end(), s.extraChunkBeforeData.begin(), s.extraChunkBeforeData.end());
    putTag(b, "data");
    put32(b, static_cast<std::uint32_t>(s.data.size()));
    b.insert(b.end(), s.data.begin(), s.data.end());
    const auto riff = static_cast<std::uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
    return b;
}

// Mono 16-bit silence of the given length.
inline std::vector<std::uint8_t> silentWav(double seconds, std::uint32_t rate = 8000) {
    WavSpec s;
    s.sampleRate = rate;
    s.data.assign(static_cast<std::size_t>(seconds * rate) * 2, 0);
    return makeWav(s);
}

}  // namespace engine::testing
