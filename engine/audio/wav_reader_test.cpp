// The WAV reader: the formats it reads, and every broken file refused with a reason.
#include "engine/audio/wav_reader.h"

#include <gtest/gtest.h>

#include "engine/audio/wav_test_files.h"

namespace engine {
namespace {

using testing::WavSpec;
using testing::makeWav;

// Feeds readWav files built in memory and checks either the decoded samples or the text of the
// error. The good files cover both sample sizes, a padded chunk before the data and the extensible
// header. A table then pairs broken files with part of the expected message, and a last sweep cuts
// and damages one good file at each position. makeWav derives the sizes and block align from a
// WavSpec, so a test sets only the fields it is about.
std::shared_ptr<AudioClip> decode(const std::vector<std::uint8_t>& bytes, std::string& error) { return readWav(bytes, error); }

TEST(WavReader, Reads16BitStereo) {
    WavSpec s;
    s.channels = 2;
    s.sampleRate = 4;
    // The edges of the signed range: 0xFFFF must come out as -1 and 0x8000 as -32768. Four values
    // in two channels are two frames, which last 0.5 s at 4 frames a second.
    for (std::uint16_t v : {0x0001, 0xFFFF, 0x7FFF, 0x8000}) testing::put16(s.data, v);
    std::string error;
    auto clip = decode(makeWav(s), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->frames(), 2u);
    EXPECT_EQ(clip->samples, (std::vector<std::int16_t>{1, -1, 32767, -32768}));
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);
}

TEST(WavReader, Reads8BitMonoCentredOnZero) {
    WavSpec s;
    s.bits = 8;
    // Silence, highest and lowest value. The top one gives (255 - 128) * 256 = 32512, so 8-bit
    // input does not reach 32767.
    s.data = {128, 255, 0};
    std::string error;
    auto clip = decode(makeWav(s), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->samples, (std::vector<std::int16_t>{0, 32512, -32768}));
}

TEST(WavReader, SkipsOtherChunksWithTheirPadding) {
    WavSpec s;
    // If the pad byte were not skipped, the next tag would be read one byte early, as a zero
    // followed by "dat", and the data chunk would be missed.
    s.extraChunkBeforeData = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};   // odd size, one pad byte
    s.data = {0x10, 0x00, 0x20, 0x00};
    std::string error;
    auto clip = decode(makeWav(s), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->samples, (std::vector<std::int16_t>{16, 32}));
}

TEST(WavReader, ReadsPcmInTheExtensibleHeader) {
    // Put together by hand because makeWav writes only the 16-byte fmt chunk.
    std::vector<std::uint8_t> b;
    testing::putTag(b, "RIFF");
    testing::put32(b, 4 + 8 + 40 + 8 + 2);
    testing::putTag(b, "WAVE");
    testing::putTag(b, "fmt ");
    testing::put32(b, 40);
    testing::put16(b, 0xFFFE);
    testing::put16(b, 1);
    testing::put32(b, 8000);
    testing::put32(b, 16000);
    testing::put16(b, 2);
    testing::put16(b, 16);
    testing::put16(b, 22);        // extension size
    testing::put16(b, 16);        // valid bits
    testing::put32(b, 4);         // channel mask
    // This lands at offset 24 of the chunk body, where the reader looks for the real encoding.
    testing::put16(b, 1);         // sub-format: PCM, then the rest of the GUID
    b.insert(b.end(), 14, 0);
    testing::putTag(b, "data");
    testing::put32(b, 2);
    testing::put16(b, 5);
    std::string error;
    auto clip = decode(b, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->samples, (std::vector<std::int16_t>{5}));
}

struct Broken {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;   // part of the error
};

// Starts from mono 16-bit PCM with two samples, so each case shows just what it changes. Lambdas
// passed here must not capture, or they would not convert to the function pointer.
std::vector<std::uint8_t> withSpec(void (*change)(WavSpec&)) {
    WavSpec s;
    s.data = {0, 0, 0, 0};
    change(s);
    return makeWav(s);
}

// Takes a copy, so the good file stays whole for the next case. n must not exceed the size, or
// resize would add zeros instead of cutting.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> b, std::size_t n) {
    b.resize(n);
    return b;
}

TEST(WavReader, BrokenFilesAreRefusedWithAReason) {
    // 80 samples, so 44 header bytes and 160 of data. The cut at 30 leaves 10 of the 16 fmt bytes,
    // and the one 3 bytes short leaves 157 of the 160 announced.
    const auto good = testing::silentWav(0.01);
    std::vector<std::uint8_t> noData(good.begin(), good.begin() + 36);   // header and fmt only
    std::vector<std::uint8_t> noFmt = {'R', 'I', 'F', 'F', 12, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 0, 0, 0, 0};
    // Some reasons depend on the order of checks in readWav: the float case also has an
    // unsupported sample size, but the encoding is reported first. In the last case mono 16-bit
    // gives 2, plus a delta of 1, hence block align 3.
    const Broken cases[] = {
        {"empty", {}, "truncated header"},
        {"cut inside the RIFF header", cut(good, 7), "truncated header"},
        {"cut inside the fmt chunk", cut(good, 30), "truncated header: the fmt chunk"},
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a WAV file"},
        {"no data chunk", noData, "no data chunk"},
        {"no fmt chunk", noFmt, "no fmt chunk"},
        {"cut inside the samples", cut(good, good.size() - 3), "truncated: the data chunk"},
        {"float samples", withSpec([](WavSpec& s) { s.encoding = 3; s.bits = 32; }), "unsupported encoding 3 (32-bit float)"},
        {"compressed", withSpec([](WavSpec& s) { s.encoding = 2; }), "unsupported encoding 2"},
        {"24-bit", withSpec([](WavSpec& s) { s.bits = 24; }), "unsupported sample size of 24 bits"},
        {"six channels", withSpec([](WavSpec& s) { s.channels = 6; }), "unsupported channel count 6"},
        {"zero sample rate", withSpec([](WavSpec& s) { s.sampleRate = 0; }), "bad sample rate 0"},
        {"block align off", withSpec([](WavSpec& s) { s.blockAlignDelta = 1; }), "block align 3 does not match"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(decode(c.bytes, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Every prefix of a good file, and the good file with each byte flipped in turn, either
// decodes or gives a reason; nothing reads out of bounds (the sanitizer build checks).
TEST(WavReader, DamagedFilesNeverCrash) {
    WavSpec s;
    s.channels = 2;
    s.extraChunkBeforeData = {'L', 'I', 'S', 'T', 1, 0, 0, 0, 'x', 0};
    s.data.assign(16, 7);
    const auto good = makeWav(s);
    for (std::size_t n = 0; n < good.size(); ++n) {
        std::string error;
        auto clip = decode(cut(good, n), error);
        EXPECT_TRUE(clip || !error.empty()) << n;
    }
    for (std::size_t i = 0; i < good.size(); ++i) {
        auto damaged = good;
        // Inverts all eight bits, so the byte always changes. Damage to a sample still decodes,
        // which is why a clip is accepted as well as a reason.
        damaged[i] ^= 0xFF;
        std::string error;
        auto clip = decode(damaged, error);
        EXPECT_TRUE(clip || !error.empty()) << i;
    }
}

}  // namespace
}  // namespace engine
