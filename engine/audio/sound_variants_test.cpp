// SoundVariants: one of its clips each play, never the same twice running, at a volume drawn
// in its range, from a scene's action list; without an AudioSource, one error line.
#include "engine/audio/sound_variants.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip_cache.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/register_types.h"
#include "engine/audio/wav_test_files.h"
#include "engine/core/settings.h"
#include "engine/log/log.h"
#include "engine/log/trace.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_test_fixture.h"

namespace engine {
namespace {

// Hears the volume of each voice started.
class VolumeOutput : public AudioOutput {
public:
    std::vector<float> volumes;
    void setListener(const std::optional<ListenerPose>&) override {}
    void move(VoiceId, glm::vec3) override {}
    // The volume seen here already holds the source's own volume times the drawn scale.
    void start(const Voice& v) override { volumes.push_back(v.volume); }
    void stop(VoiceId) override {}
    void setPaused(bool) override {}
    void setCategoryGain(AudioCategory, float) override {}
};

// Each test builds a fresh world with three clip files on disk, loads one object into it, and then
// reads back what played from the world's trace.
class SoundVariantsTest : public ::testing::Test {
protected:
    testing::ContentDir content;
    World world;

    void SetUp() override {
        registerAudioTypes();
        const auto bytes = testing::silentWav(0.1);
        // Silent files are enough, since the tests look at clip names and volumes and never at
        // samples.
        for (const char* name : {"audio/step1.wav", "audio/step2.wav", "audio/step3.wav"})
            content.write(name, std::string(bytes.begin(), bytes.end()));
        world.service<Settings>().contentDir = content.root.string();
    }
    // The cache is static and would otherwise carry clips over from one test to the next.
    void TearDown() override { AudioClipCache::clear(); }

    // The scene's one object, "Walker", with these components.
    SceneObject& load(const std::string& components) {
        SceneLoader loader(world, content.root);
        // The text goes straight into the JSON array, so several components must come separated by
        // commas.
        auto doc = nlohmann::json::parse(R"({"objects": [{"name": "Walker", "components": [)" + components + "]}]}");
        LoadResult r = loader.loadJson(doc, "scenes/Test.json", world.activeScene(), nullptr, true);
        // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and this
        // function must return a reference.
        EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
        return *world.Find("/Walker");
    }
    // Clip names in the order of the trace's sound events; the checks on neighbouring plays depend
    // on that order.
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (auto& l : world.service<Trace>().events("sound")) out.push_back(l["clip"]);
        return out;
    }
};

// playOnAwake is off so that the sound events come from Play alone, and the volume of 0.5 shows
// whether the drawn scale is multiplied in.
constexpr const char* kSource = R"({"type": "AudioSource", "playOnAwake": false, "volume": 0.5})";

TEST_F(SoundVariantsTest, PlaysEveryClipNeverTheSameTwiceRunningAtAVolumeInItsRange) {
    SceneObject& walker = load(std::string(kSource) + R"(, {"type": "SoundVariants",
        "clips": ["audio/step1.wav", "audio/step2.wav", "audio/step3.wav"], "minVolume": 0.6, "maxVolume": 0.9})");
    VolumeOutput output;
    world.service<AudioSystem>().setOutput(&output);
    auto* sound = walker.GetComponent<SoundVariants>();
    for (int i = 0; i < 90; ++i) sound->Play();
    // The output is a local that dies before the fixture's world does, so the audio system must
    // let go of it here.
    world.service<AudioSystem>().setOutput(nullptr);

    const std::vector<std::string> played = sounds();
    ASSERT_EQ(played.size(), 90u);
    std::map<std::string, int> counts;
    for (std::size_t i = 0; i < played.size(); ++i) {
        ++counts[played[i]];
        // The first play has no predecessor, and i - 1 would wrap round at 0.
        if (i > 0) {
            EXPECT_NE(played[i], played[i - 1]) << "play " << i;
        }
    }
    ASSERT_EQ(counts.size(), 3u);
    // 90 plays over 3 clips average 30 each; the bound of 15 leaves room for an uneven draw.
    for (auto& [clip, n] : counts) EXPECT_GE(n, 15) << clip << " is drawn about a third of the time";

    ASSERT_EQ(output.volumes.size(), 90u);
    std::set<float> distinct;
    for (float v : output.volumes) {
        // The source's volume times the drawn scale.
        EXPECT_GE(v, 0.5f * 0.6f - 1e-5f);
        // With these limits the volumes lie between 0.3 and 0.45, and the small margin absorbs
        // float rounding.
        EXPECT_LE(v, 0.5f * 0.9f + 1e-5f);
        distinct.insert(v);
    }
    EXPECT_GT(distinct.size(), 10u) << "each play draws its own volume";
}

TEST_F(SoundVariantsTest, OneClipPlaysEachTimeAndNoClipsPlayNothing) {
    SceneObject& walker = load(std::string(kSource) + R"(, {"type": "SoundVariants", "clips": ["audio/step2.wav"]})");
    auto* sound = walker.GetComponent<SoundVariants>();
    // With a single clip the rule against repeats cannot hold, so Play skips the draw and takes
    // index 0 each time.
    for (int i = 0; i < 3; ++i) sound->Play();
    EXPECT_EQ(sounds(), (std::vector<std::string>{"audio/step2.wav", "audio/step2.wav", "audio/step2.wav"}));
    sound->clips.clear();
    // last_ still holds 0 from the earlier plays, but Play returns on the empty list before using
    // it, so the count stays at 3.
    sound->Play();
    EXPECT_EQ(sounds().size(), 3u);
}

// As a scene's action list calls it (a walker's onStep).
TEST_F(SoundVariantsTest, PlayedByItsOperationAndWithoutASourceLogsOnce) {
    SceneObject& walker = load(R"({"type": "SoundVariants", "clips": ["audio/step1.wav", "audio/step3.wav"]})");
    LogCapture log;
    const OpInfo* play = typeOf<SoundVariants>().op("Play", ArgKind::None);
    ASSERT_NE(play, nullptr);
    auto step = [&] { play->call(walker.GetComponent<SoundVariants>(), Arg::none()); };
    step();
    // The second call finds reportedNoSource_ set and returns without another line.
    step();
    EXPECT_TRUE(sounds().empty());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0], "SoundVariants on /Walker: no AudioSource to play through");

    // Play looks the source up on every call, so one added after the failures is picked up by the
    // next play.
    walker.AddComponent<AudioSource>()->playOnAwake = false;
    step();
    step();
    const std::vector<std::string> played = sounds();
    ASSERT_EQ(played.size(), 2u);
    // With two clips the second draw has a single outcome: after clip 0 the draw of 0 steps to 1,
    // after clip 1 it stays 0.
    EXPECT_NE(played[0], played[1]);
}

}  // namespace
}  // namespace engine
