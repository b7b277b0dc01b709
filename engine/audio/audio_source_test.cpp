// AudioSource: plays over time, one-shots, loops, the global pause, the trace, the output
// hook, and clip fields in scene files.
#include "engine/audio/audio_source.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip_cache.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/music_track.h"
#include "engine/audio/register_types.h"
#include "engine/audio/wav_test_files.h"
#include "engine/core/settings.h"
#include "engine/log/log.h"
#include "engine/log/trace.h"
#include "engine/scene/scene_loader.h"

namespace engine {
namespace {

// Drives a real World in frames of 1/60 s and checks three things: what a source reports, what the
// trace recorded and what an output was told. The fixture writes short silent WAV files to a
// temporary folder, loads two of them as clips and sets up one AudioSource on an object named
// Speaker. A recording output turns calls into strings that tests compare as whole lists, so a
// call too many or out of order fails as well. That output lives on the test's stack, so each test
// that attaches one detaches it before returning.
constexpr double kFrame = 1.0 / 60;

// Records what a front end would be asked to do.
class RecordingOutput : public AudioOutput {
public:
    // Starts, stops and pause changes in the order they arrive. Placing calls and gains go to
    // lists of their own, so a test can compare one kind without listing the others.
    std::vector<std::string> calls;
    std::vector<std::string> placing;   // listener and move calls
    void setListener(const std::optional<ListenerPose>& l) override {
        placing.push_back(l ? "listener at " + std::to_string(static_cast<int>(l->position.x)) : "no listener");
    }
    void move(VoiceId, glm::vec3 p) override { placing.push_back("move to " + std::to_string(static_cast<int>(p.x))); }
    void start(const Voice& v) override {
        categories.push_back(v.category);
        // std::to_string writes six decimals, so 0.5 becomes "0.500000" and its first four
        // characters "0.50".
        calls.push_back("start " + std::string(v.clipPath()) + (v.loop ? " loop" : "") + " volume " + std::to_string(v.volume).substr(0, 4));
    }
    void stop(VoiceId) override { calls.push_back("stop"); }
    void setPaused(bool p) override { calls.push_back(p ? "pause" : "resume"); }
    std::vector<std::string> gains;
    void setCategoryGain(AudioCategory c, float g) override {
        gains.push_back(std::string(c == AudioCategory::music ? "music " : "effects ") + std::to_string(g).substr(0, 4));
    }
    std::vector<AudioCategory> categories;   // of the voices started
};

class AudioTest : public ::testing::Test {
protected:
    // The process id and test name keep tests running at the same time out of each other's files.
    // The name is available here because gtest builds a new fixture for each test while that test
    // is current.
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("shipyard-audio-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    World world;
    AudioSource* source = nullptr;
    AudioClipRef oneSecond, halfSecond;

    void SetUp() override {
        registerAudioTypes();
        std::filesystem::create_directories(root / "audio");
        write("audio/one.wav", testing::silentWav(1.0));
        write("audio/half.wav", testing::silentWav(0.5));
        // A RIFF header whose size, 4, covers just the word WAVE: it is recognisable as a WAV file
        // but has no chunks, so decoding fails.
        write("audio/broken.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
        // PlayOneShot by path resolves names against this setting, whereas the scene loader below
        // is given the folder directly.
        world.service<Settings>().contentDir = root.string();
        std::string error;
        oneSecond = AudioClipRef::load(root, "audio/one.wav", error);
        halfSecond = AudioClipRef::load(root, "audio/half.wav", error);
        ASSERT_TRUE(oneSecond && halfSecond) << error;
        source = world.CreateObject("Speaker").AddComponent<AudioSource>();
        // Set after the component was added and enabled: playOnAwake is true by default, but found
        // no clip then, so tests begin with a silent source and an empty trace.
        source->clip = oneSecond;
    }
    void TearDown() override {
        // The cache is process-wide and would outlive this World, so its entries go together with
        // the files they were read from.
        AudioClipCache::clear();
        // With an error code, remove_all reports a failed cleanup without throwing, and the result
        // is ignored.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void write(const std::string& rel, const std::vector<std::uint8_t>& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // a load that follows.
        std::ofstream(root / rel, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
    }
    void run(double seconds) {
        // Rounding guards against a quotient just under a whole number: 0.9 s must give 54 frames,
        // where truncating 53.999 would give 53.
        for (long i = 0, n = std::lround(seconds / kFrame); i < n; ++i) world.frame(kFrame);
    }
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (auto& l : world.service<Trace>().events("sound")) out.push_back(l["clip"]);
        return out;
    }
    // `components` is one or more JSON objects separated by commas, spliced into the list of a
    // single object. Tests therefore find it at "/Radio", and errors point to
    // /objects/0/components/.
    LoadResult loadScene(const std::string& components) {
        SceneLoader loader(world, root);
        auto doc = nlohmann::json::parse(R"({"objects": [{"name": "Radio", "components": [)" + components + "]}]}");
        return loader.loadJson(doc, "scenes/Test.json", world.activeScene(), nullptr, true);
    }
};

// After 54 frames the 1 s clip still sounds; six more bring the clock to its end, where it counts
// as over because the elapsed time must be below the length.
TEST_F(AudioTest, PlayLastsTheClipLengthAndIsTraced) {
    source->Play();
    run(0.9);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.9, 1e-6);
    run(0.1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(sounds(), std::vector<std::string>{"audio/one.wav"});
}

// One file named two ways shares one clip; each play is traced, and reaches the output, by
// the name its own source gives it.
TEST_F(AudioTest, AClipNamedTwoWaysIsTracedByEachName) {
    std::string error;
    const AudioClipRef sameFile = AudioClipRef::load(root, "audio/./half.wav", error);
    ASSERT_EQ(sameFile.clip, halfSecond.clip) << error;
    RecordingOutput output;
    world.service<AudioSystem>().setOutput(&output);
    // SetUp loaded the file first as "audio/half.wav", and the shared clip keeps that name. This
    // play must carry its different name in Voice::path, while the one-shot leaves it empty and
    // falls back to the clip's.
    source->clip = sameFile;
    source->Play();
    source->PlayOneShot(halfSecond);
    world.service<AudioSystem>().setOutput(nullptr);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"audio/./half.wav", "audio/half.wav"}));
    // Attaching the output records a "resume" first, and each start ends in a volume; both are
    // left out here so that just the names are compared.
    std::vector<std::string> started;
    for (const std::string& call : output.calls)
        if (call.starts_with("start ")) started.push_back(call.substr(0, call.find(" volume")));
    EXPECT_EQ(started, (std::vector<std::string>{"start audio/./half.wav", "start audio/half.wav"}));
}

// The two runs add up to 1.2 s, longer than the clip, so it can still be playing at the end only
// if the second Play restarted it.
TEST_F(AudioTest, PlayAgainRestartsFromTheStart) {
    source->Play();
    run(0.6);
    source->Play();
    EXPECT_DOUBLE_EQ(source->time(), 0);
    run(0.6);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(sounds().size(), 2u);
}

// The 0.5 s clip starts at 0 and the 1 s one-shots at 0.25. At 0.75 the clip is over and time() is
// 0 while the shots go on; at 1.25 they end too.
TEST_F(AudioTest, OneShotPlaysOverTheClipAndLeavesItAlone) {
    source->clip = halfSecond;
    source->Play();
    run(0.25);
    source->PlayOneShot(oneSecond);
    source->PlayOneShot(oneSecond);   // a second one over the first
    EXPECT_EQ(source->clip.path, "audio/half.wav");
    EXPECT_NEAR(source->time(), 0.25, 1e-6);   // the clip's play goes on
    run(0.5);
    EXPECT_TRUE(source->isPlaying());   // the clip is over, the one-shots are not
    EXPECT_DOUBLE_EQ(source->time(), 0);
    run(0.5);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(sounds(), (std::vector<std::string>{"audio/half.wav", "audio/one.wav", "audio/one.wav"}));
}

TEST_F(AudioTest, LoopPlaysUntilStopped) {
    source->loop = true;
    source->Play();
    run(5.25);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25, 1e-6);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

// The pause holds the clock at 0.5 s for five seconds of frames. The remaining half second then
// passes at time scale 0, which shows that the audio clock does not follow game time.
TEST_F(AudioTest, GlobalPauseHoldsEverySourceAndTimeScaleDoesNot) {
    source->Play();
    run(0.5);
    AudioListener::setPause(true);
    run(5);
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5, 1e-6);
    AudioListener::setPause(false);
    world.setTimeScale(0);   // a paused game still sounds
    run(0.5);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, DisabledSourcePlaysNothingAndDisablingStopsIt) {
    source->Play();
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    source->PlayOneShot(halfSecond);
    EXPECT_FALSE(source->isPlaying());
    // The one recorded sound is the first Play; the two calls on the disabled source return before
    // they reach the AudioSystem.
    EXPECT_EQ(sounds().size(), 1u);
}

TEST_F(AudioTest, OutputIsToldOfStartsStopsAndThePause) {
    RecordingOutput out;
    AudioSystem& audio = world.service<AudioSystem>();
    audio.setOutput(&out);
    source->volume = 0.5f;
    source->loop = true;
    source->Play();
    source->PlayOneShot(halfSecond, 3.0f);   // volume clamped to 1
    AudioListener::setPause(true);
    AudioListener::setPause(true);           // no change, no call
    AudioListener::setPause(false);
    source->Stop();
    audio.setOutput(nullptr);
    // The leading "resume" is the current pause state, told on attaching. Stop ends the main voice
    // and then the one-shot, hence two stops, and detaching adds no call.
    EXPECT_EQ(out.calls, (std::vector<std::string>{"resume", "start audio/one.wav loop volume 0.50",
                                                   "start audio/half.wav volume 1.00", "pause", "resume", "stop",
                                                   "stop"}));
}

TEST_F(AudioTest, VolumesByCategoryAndMuteReachTheOutput) {
    RecordingOutput out;
    AudioSystem& audio = world.service<AudioSystem>();
    audio.setCategoryVolume(AudioCategory::music, 0.4f);   // before the output: it gets them on attaching
    audio.setOutput(&out);
    EXPECT_EQ(out.gains, (std::vector<std::string>{"effects 1.00", "music 0.40"}));
    out.gains.clear();
    audio.setMuted(true);
    audio.setCategoryVolume(AudioCategory::effects, 2);     // clamped, and still silent while muted
    EXPECT_EQ(audio.categoryVolume(AudioCategory::effects), 1);
    audio.setMuted(false);
    // Each change sends both gains, effects first: zeros for muting, zeros again for the volume
    // set while muted, then the stored volumes on unmuting, with 2 clamped to 1.
    EXPECT_EQ(out.gains, (std::vector<std::string>{"effects 0.00", "music 0.00", "effects 0.00", "music 0.00",
                                                   "effects 1.00", "music 0.40"}));
    // The music track is music; a source says what it is.
    source->Play();
    audio.playMusic(halfSecond, 0.6f);
    // A voice takes its category when it starts, so this affects the one-shot below and not the
    // play already running.
    source->category = AudioCategory::music;
    source->PlayOneShot(halfSecond);
    EXPECT_EQ(out.categories, (std::vector<AudioCategory>{AudioCategory::effects, AudioCategory::music, AudioCategory::music}));
    audio.setOutput(nullptr);
}

TEST_F(AudioTest, MusicPlaysOnAcrossScenesAndChangesOnlyForAnotherTrack) {
    RecordingOutput out;
    AudioSystem& audio = world.service<AudioSystem>();
    audio.setOutput(&out);
    auto track = [&](const char* name, const AudioClipRef& clip) {
        SceneObject& o = world.CreateObject(name);
        // Inactive while the clip is filled in: a MusicTrack enabled with no clip would end the
        // music, as "Quiet" does below.
        o.SetActive(false);
        o.AddComponent<MusicTrack>()->clip = clip;
        o.SetActive(true);
        return &o;
    };
    SceneObject* menu = track("MenuMusic", oneSecond);
    world.DestroyImmediate(*menu);          // its scene is gone: the music goes on
    track("MenuAgain", oneSecond);          // the same track: no restart
    EXPECT_EQ(audio.music(), "audio/one.wav");
    track("LevelMusic", halfSecond);        // another track replaces it
    track("Quiet", AudioClipRef{});         // no clip: the music ends
    EXPECT_EQ(audio.music(), "");
    audio.setOutput(nullptr);
    // Two tracks with the same clip give a single start, even though the first object was
    // destroyed in between. The last stop comes from the empty track.
    EXPECT_EQ(out.calls, (std::vector<std::string>{"resume", "start audio/one.wav loop volume 0.60", "stop",
                                                   "start audio/half.wav loop volume 0.60", "stop"}));
}

TEST_F(AudioTest, OutputHearsFromTheListenerAndFollowsPositionalSourcesWhilePlaying) {
    RecordingOutput out;
    world.service<AudioSystem>().setOutput(&out);
    SceneObject& ears = world.CreateObject("Camera");
    ears.transform().setPosition({3, 0, 0});
    ears.AddComponent<AudioListener>();
    SceneObject& truck = world.CreateObject("Truck");
    auto* engine = truck.AddComponent<AudioSource>();
    engine->clip = oneSecond;
    engine->loop = true;
    engine->spatialBlend = 1;
    engine->Play();
    source->spatialBlend = 0;   // a flat source is not followed
    source->Play();
    // run(kFrame) rounds to exactly one frame. The truck has not moved since its voice started, so
    // this frame reports the listener alone.
    run(kFrame);
    truck.transform().setPosition({7, 0, 0});
    source->transform().setPosition({9, 0, 0});
    run(kFrame);
    run(kFrame);   // standing still: nothing to tell
    engine->Stop();
    truck.transform().setPosition({8, 0, 0});
    run(kFrame);
    ears.SetActive(false);
    run(kFrame);
    world.service<AudioSystem>().setOutput(nullptr);
    // Missing from the list is as telling as present: no move for the flat source at 9, none for
    // the frame without movement, and none to 8, since the truck's voice had been stopped.
    EXPECT_EQ(out.placing, (std::vector<std::string>{"listener at 3", "move to 7", "no listener"}));
}

TEST_F(AudioTest, PlayOnAwakePlaysWhenFirstEnabledOnly) {
    LoadResult r = loadScene(R"({"type": "AudioSource", "clip": "audio/half.wav", "volume": 0.8, "loop": true,
                                 "spatialBlend": 0.99},
                                {"type": "AudioSource", "clip": "audio/one.wav", "playOnAwake": false})");
    // gtest evaluates the streamed message only when the assertion fails, so front() is not called
    // on an empty list.
    ASSERT_TRUE(r.ok()) << r.errors.front();
    auto sources = world.Find("/Radio")->GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_FLOAT_EQ(sources[0]->spatialBlend, 0.99f);
    EXPECT_TRUE(sources[0]->isPlaying());
    EXPECT_FALSE(sources[1]->isPlaying());
    sources[0]->setEnabled(false);
    sources[0]->setEnabled(true);
    // Disabling stopped the loop, and the second enable does not start it again because the
    // source's first enable is already spent.
    EXPECT_FALSE(sources[0]->isPlaying());
    EXPECT_EQ(sounds(), std::vector<std::string>{"audio/half.wav"});
}

TEST_F(AudioTest, MissingOrBrokenClipLoadsTheSceneSilentWithOneErrorLine) {
    struct Case {
        const char* clip;
        const char* error;
    };
    // The missing .ogg is refused by the same file check as the missing .wav, before the extension
    // matters; the broken file gets as far as the WAV reader.
    const Case cases[] = {
        {"audio/missing.wav", R"(/objects/0/components/0/clip: audio clip "audio/missing.wav": no such file)"},
        {"audio/broken.wav", R"(audio clip "audio/broken.wav": no fmt chunk)"},
        {"music/missing.ogg", R"(audio clip "music/missing.ogg": no such file)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.clip);
        // A new capture for each case, so the count of one error below belongs to this load alone.
        LogCapture log;
        LoadResult r = loadScene(std::string(R"({"type": "AudioSource", "loop": true, "clip": ")") + c.clip + "\"}");
        ASSERT_TRUE(r.ok()) << r.errors.front();
        ASSERT_EQ(log.errors().size(), 1u);
        // Searched for as a part of the line, because the text goes on with the file's full path,
        // which differs from run to run.
        EXPECT_NE(log.errors()[0].find(c.error), std::string::npos) << log.errors()[0];
        EXPECT_NE(log.errors()[0].find("it plays nothing"), std::string::npos) << log.errors()[0];
        auto* s = world.Find("/Radio")->GetComponent<AudioSource>();
        s->Play();
        run(0.1);
        EXPECT_FALSE(s->isPlaying());
        // The path stays, so the scene writes back as it was.
        EXPECT_EQ(Codec<AudioClipRef>::write(s->clip, {}), c.clip);
        // Removes this case's object so that "/Radio" finds the next one's.
        world.DestroyImmediate(*world.Find("/Radio"));
    }
    EXPECT_TRUE(sounds().empty());
}

// A value of the wrong type is reported through the load context and shows up in the result's
// errors, unlike a missing file, which is logged and leaves the load ok.
TEST_F(AudioTest, ClipFieldOfTheWrongTypeIsALoadError) {
    LoadResult r = loadScene(R"({"type": "AudioSource", "clip": 3})");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("/objects/0/components/0/clip: expected the path of a .wav or .ogg file"),
              std::string::npos)
        << r.errors[0];
}

TEST_F(AudioTest, ClipFieldWritesBackItsPathAndNullLeavesItEmpty) {
    LoadResult r = loadScene(R"({"type": "AudioSource", "clip": null, "playOnAwake": false})");
    ASSERT_TRUE(r.ok()) << r.errors.front();
    auto* s = world.Find("/Radio")->GetComponent<AudioSource>();
    EXPECT_FALSE(s->clip);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Codec<AudioClipRef>::write(oneSecond, {}), "audio/one.wav");
    // An empty path is written as null, so a field read from null goes back as null.
    EXPECT_TRUE(Codec<AudioClipRef>::write(s->clip, {}).is_null());
}

TEST_F(AudioTest, OneShotByPathFromAScenePlaysOrLogsWhatIsWrong) {
    LogCapture log;
    const TypeInfo& t = typeOf<AudioSource>();
    // Asking for the string argument picks the overload that reflect registers; the one taking an
    // AudioClipRef is reachable from code alone.
    t.op("PlayOneShot", ArgKind::String)->call(source, Arg::of(std::string("audio/half.wav")));
    t.op("PlayOneShot", ArgKind::String)->call(source, Arg::of(std::string("audio/nope.wav")));
    EXPECT_EQ(sounds(), std::vector<std::string>{"audio/half.wav"});
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("/Speaker: PlayOneShot: audio clip \"audio/nope.wav\": no such file"),
              std::string::npos)
        << log.errors()[0];
}

TEST_F(AudioTest, ChangedFileIsDecodedAgain) {
    std::string error;
    auto before = AudioClipRef::load(root, "audio/one.wav", error);
    EXPECT_EQ(before.clip, oneSecond.clip);   // cached: the same decoded clip
    // Twice the length also changes the file's size, so the entry is out of date even if both
    // writes fall on the same time stamp.
    write("audio/one.wav", testing::silentWav(2.0));
    auto after = AudioClipRef::load(root, "audio/one.wav", error);
    ASSERT_TRUE(after) << error;
    EXPECT_DOUBLE_EQ(after.length(), 2.0);
}

}  // namespace
}  // namespace engine
