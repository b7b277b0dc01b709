// Ogg Vorbis streams: reading a file through, looping without a gap, refusing what is not a
// readable stream, and streamed voices in the mixer.
#include "engine/audio/vorbis_stream.h"

#include <cmath>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip_cache.h"
#include "engine/audio/voice_mixer.h"
#include "engine/audio/vorbis_test_files.h"
#include "engine/audio/wav_test_files.h"

namespace engine {
namespace {

// Tests the stream alone, then through AudioClipCache, then as a voice in VoiceMixer, on sine
// files encoded into a temporary folder. Vorbis is lossy, so loops are compared with another
// decode of the same tone rather than with the sine itself. The mixer tests run the output at this
// same rate, which makes the step 1 and lets output frame n stand for play frame n.
constexpr int kRate = 44100;

// The folder's name holds the process id and the test's name, so tests running side by side do not
// share files.
class VorbisTest : public ::testing::Test {
protected:
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("shipyard-vorbis-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(root); }
    void TearDown() override {
        AudioClipCache::clear();
        std::error_code ec;
        // The error_code form does not throw, so a folder that cannot be removed does not fail the
        // test.
        std::filesystem::remove_all(root, ec);
    }
    // One second of a 441 Hz sine: whole periods, so its end runs smoothly into its start.
    std::filesystem::path tone(int channels = 1, long frames = kRate) {
        // Channels and length are part of the name, so tones of different shapes can exist
        // together in one test.
        auto file = root / ("tone" + std::to_string(channels) + "-" + std::to_string(frames) + ".ogg");
        testing::writeVorbis(file, kRate, channels, frames, testing::sine(441, kRate));
        return file;
    }
    void bytes(const std::string& name, const std::vector<std::uint8_t>& b) {
        std::ofstream(root / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                           static_cast<std::streamsize>(b.size()));
    }
    // Reads in small pieces until `frames` have come or the stream is over, and cuts the result to
    // what arrived, so its size tells how much the stream gave.
    static std::vector<std::int16_t> readAll(VorbisStream& s, std::size_t frames, bool loop) {
        std::vector<std::int16_t> out(frames * static_cast<std::size_t>(s.channels()));
        std::size_t done = 0;
        while (done < frames) {
            const std::size_t got = s.read(out.data() + done * static_cast<std::size_t>(s.channels()),
                                           std::min<std::size_t>(777, frames - done), loop);
            // Without this a stream that ends early would keep the loop going for ever.
            if (got == 0) break;
            done += got;
        }
        out.resize(done * static_cast<std::size_t>(s.channels()));
        return out;
    }
};

// `n` counts samples, not frames, so stereo callers pass twice the frames. No samples give 0
// instead of a division by zero.
double rms(const std::int16_t* s, std::size_t n) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += static_cast<double>(s[i]) * s[i];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

TEST_F(VorbisTest, StreamsTheWholeFileThenEnds) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        std::string error;
        auto s = VorbisStream::open(tone(channels), error);
        ASSERT_TRUE(s) << error;
        EXPECT_EQ(s->sampleRate(), kRate);
        EXPECT_EQ(s->channels(), channels);
        EXPECT_EQ(s->frames(), static_cast<std::size_t>(kRate));
        // Asks for twice the file's length, so a stream that failed to stop at its end would show
        // in the size.
        auto all = readAll(*s, 2 * kRate, false);
        EXPECT_EQ(all.size(), static_cast<std::size_t>(kRate * channels));
        // A sine of half the full scale: its RMS is about 0.35 of it.
        EXPECT_NEAR(rms(all.data(), all.size()) / 32767, 0.354, 0.02);
        std::int16_t more[64];
        // Being over is lasting: a further read without looping still gives nothing.
        EXPECT_EQ(s->read(more, 32, false), 0u);
    }
}

TEST_F(VorbisTest, LoopRunsOnFromTheStartWithoutAGap) {
    std::string error;
    auto once = VorbisStream::open(tone(), error);
    auto looped = VorbisStream::open(tone(), error);
    ASSERT_TRUE(once && looped) << error;
    const auto first = readAll(*once, kRate, false);
    // 88700 frames take the loop past the file's end twice, with 500 frames to compare after the
    // second.
    const auto two = readAll(*looped, 2 * kRate + 500, true);
    ASSERT_EQ(two.size(), static_cast<std::size_t>(2 * kRate + 500));
    // After the end the stream gives its start again, sample for sample, twice over.
    for (std::size_t i = 0; i < 500; ++i) {
        ASSERT_NEAR(two[kRate + i], first[i], 2) << i;
        ASSERT_NEAR(two[2 * kRate + i], first[i], 2) << i;
    }
    // And the seam is a step like any other of the sine, not a click.
    int maxStep = 0;
    // The largest step between neighbours inside the tone is the measure for the seam, which may
    // exceed it by half at most.
    for (std::size_t i = 1; i < first.size(); ++i) maxStep = std::max(maxStep, std::abs(first[i] - first[i - 1]));
    EXPECT_LE(std::abs(two[kRate] - two[kRate - 1]), maxStep * 3 / 2);
}

TEST_F(VorbisTest, WhatIsNotAReadableStreamIsRefusedWithAReason) {
    const auto good = tone();
    std::ifstream in(good, std::ios::binary);
    std::vector<std::uint8_t> whole((std::istreambuf_iterator<char>(in)), {});
    bytes("cut.ogg", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 60));
    bytes("garbage.ogg", std::vector<std::uint8_t>(4000, 0x5a));
    bytes("wave.ogg", testing::silentWav(0.5));
    // A valid Vorbis file, so it opens in the library and is turned down by the channel check that
    // follows.
    testing::writeVorbis(root / "three.ogg", kRate, 3, 2000, testing::sine(441, kRate));
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"missing.ogg", "cannot be opened"},
        {"cut.ogg", ""},
        {"garbage.ogg", "not an Ogg Vorbis file"},
        {"wave.ogg", "not an Ogg Vorbis file"},
        {"three.ogg", "it has 3 channels"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        EXPECT_FALSE(VorbisStream::open(root / c.file, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Through the cache the line names the file.
        std::string cached;
        EXPECT_FALSE(AudioClipCache::load(root / c.file, cached));
        EXPECT_NE(cached.find(c.file), std::string::npos) << cached;
    }
}

TEST_F(VorbisTest, CacheKeepsAStreamedClipAsItsFileAndLength) {
    std::string error;
    // 22050 frames at 44100 Hz, which is where the length of 0.5 below comes from.
    auto clip = AudioClipCache::load(tone(2, kRate / 2), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_TRUE(clip->streamed());
    EXPECT_TRUE(clip->samples.empty());   // nothing decoded is kept
    EXPECT_EQ(clip->channels, 2);
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);
}

// The id is fixed at 1, which suffices while a test starts a single voice.
Voice streamedVoice(const std::shared_ptr<const AudioClip>& clip, bool loop) {
    Voice v;
    v.id = 1;
    v.clip = clip;
    v.loop = loop;
    return v;
}

TEST_F(VorbisTest, MixerPlaysAStreamedOneShotToItsEndAndLetsItGo) {
    std::string error;
    auto clip = AudioClipCache::load(tone(1, 10000), error);
    ASSERT_TRUE(clip) << error;
    VoiceMixer mixer(kRate, 2);
    mixer.start(streamedVoice(clip, false));
    // 12000 stereo frames, 2000 more than the clip has, so its end falls inside one mix() call.
    std::vector<std::int16_t> out(2 * 12000);
    mixer.mix(out.data(), 12000);
    // Measures the first 9000 frames only, keeping clear of the end of the 10000-frame clip.
    EXPECT_GT(rms(out.data(), 2 * 9000), 5000);
    // Covers frames 10001 to 11999. Nothing is added to the sum after the voice ends, so the
    // silence is exactly 0.
    EXPECT_EQ(rms(out.data() + 2 * 10001, 2 * 1999), 0);
    EXPECT_EQ(mixer.playing(), 0u);
}

TEST_F(VorbisTest, MixerLoopsAStreamedVoiceSeamlessly) {
    std::string error;
    auto clip = AudioClipCache::load(tone(), error);
    auto direct = VorbisStream::open(tone(), error);
    ASSERT_TRUE(clip && direct) << error;
    const auto first = readAll(*direct, 3000, false);
    // Mono into mono at the same rate: nothing is folded or interpolated, so the samples can be
    // compared directly with the decoded ones.
    VoiceMixer mixer(kRate, 1);
    mixer.start(streamedVoice(clip, true));
    // In pieces of an output buffer's size, past the end of the file and on.
    std::vector<std::int16_t> out(kRate + 3000);
    // 47100 frames make 47 pieces of 1000 and a last one of 100; the file ends inside the piece
    // that begins at 44000, so the seam does not fall on a buffer's edge.
    for (std::size_t at = 0; at < out.size(); at += 1000)
        mixer.mix(out.data() + at, static_cast<int>(std::min<std::size_t>(1000, out.size() - at)));
    // Output frame 44100 is the clip's frame 0 in its second round.
    for (std::size_t i = 0; i < 3000; ++i) ASSERT_NEAR(out[kRate + i], first[i], 2) << i;
    // The voice has passed the file's end and is still held, because a looping stream does not
    // mark its window as ended there.
    EXPECT_EQ(mixer.playing(), 1u);
}

}  // namespace
}  // namespace engine
