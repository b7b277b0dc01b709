// fuzz/fuzz_wav.cpp
// Sound files: any bytes are decoded as a WAV file, which gives a clip whose samples lie
// inside what was read, or nothing with a reason.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto clip = engine::readWav(std::span<const std::uint8_t>(data, size), error);
    if (static_cast<bool>(clip) == !error.empty()) __builtin_trap();
    if (!clip) return 0;
    // 8-bit samples widen to 16, so a clip never holds more samples than the file had bytes.
    const auto channels = static_cast<std::size_t>(clip->channels);
    if (channels < 1 || channels > 2 || clip->sampleRate <= 0 || clip->samples.size() % channels != 0 ||
        clip->samples.size() > size)
        __builtin_trap();
    return 0;
}
