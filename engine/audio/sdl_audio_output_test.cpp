// The SDL output's mixer (resampling, channel mapping, volume, clipping, ends, loops, the
// global pause) and the device itself through SDL's file-writing and missing drivers.
#include "engine/audio/sdl_audio_output.h"

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/voice_mixer.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// Feeds hand-made clips to a VoiceMixer and compares the samples that come out with numbers worked
// out by hand. clip() and voice() build the input and mixed() pulls frames; each pull moves the
// playing voices on, so later checks in a test continue where the earlier ones ended. Clip and
// mixer mostly share a rate of 8000, which keeps resampling out of the expected values. The last
// two tests open SdlAudioOutput itself, choosing SDL's driver through the environment.
std::shared_ptr<const AudioClip> clip(int rate, int channels, std::vector<std::int16_t> samples) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = rate;
    c->channels = channels;
    c->samples = std::move(samples);
    return c;
}

Voice voice(VoiceId id, std::shared_ptr<const AudioClip> c, float volume = 1, bool loop = false) {
    Voice v;
    v.id = id;
    v.clip = std::move(c);
    v.volume = volume;
    v.loop = loop;
    return v;
}

std::vector<std::int16_t> mixed(VoiceMixer& m, int frames) {
    // The filler 12345 shows up in the result if the mixer leaves a sample unwritten, so silence
    // has to be written as zeros.
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames * m.channels()), 12345);
    m.mix(out.data(), frames);
    return out;
}

using ::testing::ElementsAre;
using ::testing::Each;

TEST(VoiceMixer, MapsChannelsAndScalesByVolume) {
    struct Case {
        const char* what;
        int clipChannels, outChannels;
        std::vector<std::int16_t> samples;
        float volume;
        std::vector<std::int16_t> expected;
    };
    // Three frames are mixed from clips of one or two, so the trailing zeros check the silence
    // after the end. Folding to mono averages the pair: (1000 + 3000) / 2 = 2000 and (-400 + 0) /
    // 2 = -200.
    const Case cases[] = {
        {"mono to stereo", 1, 2, {1000, -2000}, 1, {1000, 1000, -2000, -2000, 0, 0}},
        {"stereo to stereo", 2, 2, {1000, -1000, 300, 400}, 1, {1000, -1000, 300, 400, 0, 0}},
        {"stereo folded to mono", 2, 1, {1000, 3000, -400, 0}, 1, {2000, -200, 0}},
        {"half volume", 1, 1, {1000, -3000}, 0.5f, {500, -1500, 0}},
        {"volume above one is one", 1, 1, {1000}, 4, {1000, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        VoiceMixer m(8000, k.outChannels);
        m.start(voice(1, clip(8000, k.clipChannels, k.samples), k.volume));
        EXPECT_EQ(mixed(m, 3), k.expected);
    }
}

TEST(VoiceMixer, CategoryGainScalesItsVoicesOnly) {
    // Music at half, effects untouched; playing voices follow a change at once.
    VoiceMixer m(8000, 1);
    Voice music = voice(1, clip(8000, 1, {1000, 1000, 1000}), 1, true);
    music.category = AudioCategory::music;
    m.start(music);
    m.start(voice(2, clip(8000, 1, {100, 100, 100}), 1, true));
    m.setCategoryGain(AudioCategory::music, 0.5f);
    // 1000 * 0.5 from the music plus 100 from the effect. Both voices loop, so the four frames
    // mixed in this test do not run out of their three samples.
    EXPECT_THAT(mixed(m, 2), Each(600));
    m.setCategoryGain(AudioCategory::effects, 0);
    EXPECT_THAT(mixed(m, 1), Each(500));
    m.setCategoryGain(AudioCategory::music, 7);   // above one is one
    EXPECT_THAT(mixed(m, 1), Each(1000));
}

TEST(VoiceMixer, ResamplesToTheOutputRate) {
    // A clip at half the output's rate lasts twice as many frames, midpoints interpolated.
    VoiceMixer m(16000, 1);
    m.start(voice(1, clip(8000, 1, {0, 1000, 2000})));
    // Each output frame moves half a clip frame: 0, 0.5, 1, 1.5, 2, 2.5. At 2.5 there is no next
    // sample to blend with, so 2000 is held; position 3 is the end, and silence follows.
    EXPECT_THAT(mixed(m, 8), ElementsAre(0, 500, 1000, 1500, 2000, 2000, 0, 0));
    EXPECT_EQ(m.playing(), 0u);
    // Twice the output's rate: every other clip frame.
    VoiceMixer slow(8000, 1);
    slow.start(voice(2, clip(16000, 1, {10, 20, 30, 40, 50, 60})));
    // The step is two clip frames, so positions 0, 2 and 4 are heard and position 6 is past the
    // last sample.
    EXPECT_THAT(mixed(slow, 4), ElementsAre(10, 30, 50, 0));
}

TEST(VoiceMixer, OneShotEndsAndLoopWraps) {
    VoiceMixer m(8000, 1);
    m.start(voice(1, clip(8000, 1, {1, 2, 3})));
    m.start(voice(2, clip(8000, 1, {100, 200}), 1, /*loop=*/true));
    // The sums are 1+100, 2+200, 3+100, then 200 alone once the one-shot has run out.
    EXPECT_THAT(mixed(m, 4), ElementsAre(101, 202, 103, 200));
    EXPECT_EQ(m.playing(), 1u) << "the one-shot is gone, the loop plays on";
    // Four frames were two full turns of the two-sample loop, so it begins again at 100.
    EXPECT_THAT(mixed(m, 3), ElementsAre(100, 200, 100));
}

TEST(VoiceMixer, PauseHoldsEveryVoiceInPlace) {
    VoiceMixer m(8000, 1);
    m.start(voice(1, clip(8000, 1, {1, 2, 3, 4})));
    EXPECT_THAT(mixed(m, 2), ElementsAre(1, 2));
    m.setPaused(true);
    EXPECT_THAT(mixed(m, 5), Each(0));
    m.start(voice(2, clip(8000, 1, {10, 10})));   // started during the pause: waits with the rest
    EXPECT_THAT(mixed(m, 5), Each(0));
    m.setPaused(false);
    // Voice 1 resumes at its third sample and voice 2 at its first: 3+10, 4+10, then both have
    // ended.
    EXPECT_THAT(mixed(m, 3), ElementsAre(13, 14, 0));
}

TEST(VoiceMixer, StopEndsOnlyThatVoice) {
    VoiceMixer m(8000, 1);
    m.start(voice(1, clip(8000, 1, {5, 5, 5}), 1, true));
    m.start(voice(2, clip(8000, 1, {7, 7, 7}), 1, true));
    m.stop(1);
    // An id that is not playing is ignored.
    m.stop(99);
    EXPECT_THAT(mixed(m, 3), Each(7));
}

TEST(VoiceMixer, LoudVoicesClipInsteadOfWrapping) {
    VoiceMixer m(8000, 1);
    m.start(voice(1, clip(8000, 1, {30000, -30000})));
    m.start(voice(2, clip(8000, 1, {30000, -30000})));
    // The sum 60000 does not fit 16 bits and would wrap to -5536; it is held at the limit instead,
    // as is -60000 at the other end.
    EXPECT_THAT(mixed(m, 2), ElementsAre(32767, -32768));
}

TEST(VoiceMixer, UnplayableClipsAreDropped) {
    VoiceMixer m(8000, 2);
    m.start(voice(1, nullptr));
    m.start(voice(2, clip(8000, 1, {})));
    m.start(voice(3, clip(0, 1, {5})));
    m.start(voice(4, clip(8000, 3, {5, 5, 5})));
    // No clip, no samples, a zero rate and three channels are each refused by start() itself,
    // since nothing has been mixed yet.
    EXPECT_EQ(m.playing(), 0u);
    EXPECT_THAT(mixed(m, 2), Each(0));
}

TEST(VoiceMixer, PositionalVoiceIsHeardFromItsPlace) {
    struct Case {
        const char* what;
        float blend;
        glm::vec3 at;
        bool listener;
        int left, right;   // of 10000, +-2
    };
    // Full level holds at 3 m, and farther out it falls as 5 m / distance: 10 m gives 5000, 20 m
    // gives 2500. A source straight to one side is silent in the other ear, while one ahead keeps
    // both at the distance level. Half positional averages the flat and the placed sound: left
    // (10000 + 0) / 2 = 5000, right (10000 + 2500) / 2 = 6250.
    const Case cases[] = {
        {"near, in front", 1, {0, 0, 3}, true, 10000, 10000},
        {"20 m to the right", 1, {20, 0, 0}, true, 0, 2500},
        {"10 m to the left", 1, {-10, 0, 0}, true, 5000, 0},
        {"10 m ahead", 1, {0, 0, 10}, true, 5000, 5000},
        {"half positional, 20 m right", 0.5f, {20, 0, 0}, true, 5000, 6250},
        {"flat, far away", 0, {20, 0, 0}, true, 10000, 10000},
        {"no listener", 1, {20, 0, 0}, false, 10000, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VoiceMixer m(8000, 2);
        // The listener's right is +x, so a positive x is heard on the right.
        if (c.listener) m.setListener(ListenerPose{{0, 0, 0}, {1, 0, 0}});
        Voice v = voice(1, clip(8000, 1, std::vector<std::int16_t>(16, 10000)));
        v.spatialBlend = c.blend;
        v.position = c.at;
        m.start(v);
        const auto out = mixed(m, 4);
        EXPECT_NEAR(out[0], c.left, 2);
        EXPECT_NEAR(out[1], c.right, 2);
    }
}

TEST(VoiceMixer, MovedVoiceIsHeardFromItsNewPlace) {
    VoiceMixer m(8000, 2);
    m.setListener(ListenerPose{{0, 0, 0}, {1, 0, 0}});
    Voice v = voice(1, clip(8000, 1, std::vector<std::int16_t>(64, 10000)), 1, true);
    v.spatialBlend = 1;
    v.position = {0, 0, 50};
    m.start(v);
    EXPECT_NEAR(mixed(m, 2)[0], 1000, 2);   // 5 m / 50 m
    m.move(1, {0, 0, 2});
    // 2 m is within the 5 m of full level, so the gain stops at one rather than rising to 5 / 2.
    EXPECT_NEAR(mixed(m, 2)[0], 10000, 2);
    m.setListener(std::nullopt);
    m.move(1, {0, 0, 100});
    EXPECT_NEAR(mixed(m, 2)[0], 10000, 2) << "without a listener everything is flat";
}

// SDL picks its audio driver from the environment when the subsystem starts.
class DriverEnv {
public:
    // Must be declared before the SdlAudioOutput it is meant for, whose constructor starts the
    // subsystem. The output's destructor shuts down a subsystem it started, so the next test can
    // pick another driver.
    explicit DriverEnv(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
    ~DriverEnv() { unsetenv("SDL_AUDIODRIVER"); }
};

TEST(SdlAudioOutput, WithoutADeviceLogsOneLineAndStaysSilent) {
    DriverEnv env("no-such-driver");
    // Capturing begins before the output is built, because the warning comes from its constructor.
    LogCapture log;
    SdlAudioOutput out;
    EXPECT_FALSE(out.hasDevice());
    // With no device there is no mixer either; these calls must return early and add no log line
    // to the one counted below.
    out.start(voice(1, clip(8000, 1, {1, 2})));
    out.setPaused(true);
    out.stop(1);
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_THAT(log.texts()[0], ::testing::StartsWith("audio: no sound device ("));
    EXPECT_THAT(log.texts()[0], ::testing::EndsWith("); playing silent"));
    EXPECT_TRUE(log.errors().empty()) << "a machine without sound is no error";
}

TEST(SdlAudioOutput, DeviceHearsTheVoicesStarted) {
    // SDL's disk driver writes what the device would play to a file, at the real rate.
    const auto file = std::filesystem::temp_directory_path() / ("shipyard-audio-" + std::to_string(getpid()) + ".raw");
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    {
        // The inner scope closes the device before the file is read back.
        DriverEnv env("disk");
        SdlAudioOutput out;
        ASSERT_TRUE(out.hasDevice());
        // The clip is one constant value and loops, so resampling to the device's rate and
        // wrapping both leave it unchanged: 1234 * 0.5 = 617 throughout.
        out.start(voice(1, clip(8000, 1, std::vector<std::int16_t>(8000, 1234)), 0.5f, true));
        // Wait (bounded) until the device has played some of it.
        for (int tries = 0; tries < 500; ++tries) {
            // 500 tries of 10 ms give up after about five seconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::error_code ec;
            if (std::filesystem::file_size(file, ec) > 32768) break;
        }
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(file);
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    ASSERT_GT(bytes.size(), 1000u);
    std::size_t loud = 0, other = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::int16_t s;
        // The bytes are copied into an aligned sample in the machine's own byte order, which is
        // the format the output asks SDL for.
        std::memcpy(&s, bytes.data() + i, 2);
        // Zeros are counted in neither total, as the device may play silence before the voice
        // starts.
        if (s == 617) ++loud;
        else if (s != 0) ++other;
    }
    EXPECT_GT(loud, 0u) << "the voice at half volume reached the device";
    EXPECT_EQ(other, 0u) << "nothing but silence and that voice";
}

}  // namespace
}  // namespace engine
