// engine/audio/wav_reader.cpp
#include "engine/audio/wav_reader.h"

#include <cstring>

namespace engine {
namespace {

// Walks the chunks of an in-memory file once, noting the format fields and where the samples lie,
// then converts the samples to 16-bit values in a new clip. Chunk structure is checked during the
// walk and the format after it, so a file with several faults reports the first one met in that
// order. The sample pointer refers into the caller's bytes and is used only until readWav returns.
// Each refusal sets error and returns nullptr; a successful read leaves error untouched.
constexpr std::uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

// Low byte first whatever the machine's own order, and p need not be aligned: 0x34 0x12 gives
// 0x1234. The caller checks the bounds.
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
bool tagIs(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

struct Format {
    std::uint16_t encoding = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t sampleRate = 0;
};

std::string encodingName(std::uint16_t e) {
    if (e == kFloat) return "3 (32-bit float)";
    return std::to_string(e);
}

}  // namespace

std::shared_ptr<AudioClip> readWav(std::span<const std::uint8_t> bytes, std::string& error) {
    const std::uint8_t* data = bytes.data();
    const std::size_t size = bytes.size();
    if (size < 12) {
        error = "truncated header: a WAV file starts with 12 bytes of RIFF header, this one has " + std::to_string(size);
        return nullptr;
    }
    if (!tagIs(data, "RIFF") || !tagIs(data + 8, "WAVE")) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return nullptr;
    }

    Format fmt;
    bool haveFmt = false;
    const std::uint8_t* pcm = nullptr;
    std::size_t pcmSize = 0;
    // A pass needs a whole 8-byte chunk header, which also keeps size - body from wrapping below
    // zero. A shorter tail ends the walk.
    for (std::size_t at = 12; at + 8 <= size;) {
        const std::uint8_t* chunk = data + at;
        const std::size_t chunkSize = u32(chunk + 4);
        const std::size_t body = at + 8;
        // Compared with what is left, because body + chunkSize could wrap where size_t has 32
        // bits.
        const bool fits = chunkSize <= size - body;
        if (tagIs(chunk, "fmt ")) {
            if (!fits || chunkSize < 16) {
                error = "truncated header: the fmt chunk needs 16 bytes, " +
                        std::to_string(fits ? chunkSize : size - body) + " are there";
                return nullptr;
            }
            const std::uint8_t* f = data + body;
            fmt = {u16(f), u16(f + 2), u16(f + 12), u16(f + 14), u32(f + 4)};
            // The extensible header names the real encoding in the first two bytes of its GUID.
            if (fmt.encoding == kExtensible && chunkSize >= 26) fmt.encoding = u16(f + 24);
            haveFmt = true;
        } else if (tagIs(chunk, "data")) {
            if (!fits) {
                error = "truncated: the data chunk announces " + std::to_string(chunkSize) + " bytes, " +
                        std::to_string(size - body) + " are there";
                return nullptr;
            }
            pcm = data + body;
            pcmSize = chunkSize;
            // The first data chunk ends the walk, so a fmt chunk behind it is not seen and the
            // file is refused.
            break;
        } else if (!fits) {
            break;
        }
        at = body + chunkSize + (chunkSize & 1);   // chunks are padded to an even size
    }
    if (!haveFmt) {
        error = "no fmt chunk before the samples";
        return nullptr;
    }
    if (!pcm) {
        error = "no data chunk";
        return nullptr;
    }
    // Comes before the sample size check, so a 32-bit float file is told about its encoding and
    // not its bits.
    if (fmt.encoding != kPcm) {
        error = "unsupported encoding " + encodingName(fmt.encoding) + ": export as 8- or 16-bit PCM";
        return nullptr;
    }
    if (fmt.channels != 1 && fmt.channels != 2) {
        error = "unsupported channel count " + std::to_string(fmt.channels) + ": mono or stereo are read";
        return nullptr;
    }
    if (fmt.bits != 8 && fmt.bits != 16) {
        error = "unsupported sample size of " + std::to_string(fmt.bits) + " bits: 8 or 16 are read";
        return nullptr;
    }
    if (fmt.sampleRate == 0 || fmt.sampleRate > 1'000'000) {
        error = "bad sample rate " + std::to_string(fmt.sampleRate);
        return nullptr;
    }
    // 1, 2 or 4 after the checks above, so the division by it below cannot be by zero.
    const std::size_t frameBytes = fmt.channels * fmt.bits / 8u;
    if (fmt.blockAlign != frameBytes) {
        error = "block align " + std::to_string(fmt.blockAlign) + " does not match " + std::to_string(fmt.channels) +
                " channels of " + std::to_string(fmt.bits) + " bits";
        return nullptr;
    }

    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = static_cast<int>(fmt.sampleRate);
    clip->channels = fmt.channels;
    // Ten bytes of 16-bit stereo: 10 / 4 = 2 frames, times 2 channels = 4 samples. An empty data
    // chunk gives a clip without samples.
    const std::size_t count = pcmSize / frameBytes * fmt.channels;   // a cut-off last frame is dropped
    clip->samples.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        clip->samples[i] = fmt.bits == 8 ? static_cast<std::int16_t>((pcm[i] - 128) * 256)
                                         : static_cast<std::int16_t>(u16(pcm + 2 * i));
    return clip;
}

}  // namespace engine
