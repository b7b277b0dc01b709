// RandomSounds: which clips the draw can pick, the 1 to 5 s gaps counted from each clip's
// start, the empty list, the audio source it needs, and repeatability under one seed.
#include "game/actions/random_sounds.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/core/settings.h"
#include "engine/log/trace.h"
#include "game/actions/actions_test_fixture.h"

namespace game {
namespace {

// Builds silent clips and a world with one RandomSounds object, runs frames and reads back from
// the trace what was played and when. The clip paths carry the index of their list entry, so a
// test can tell from a path which entry was drawn. Most tests go through the fixture, which hands
// over the component already enabled with its first play scheduled. The seed test builds its own
// world, because the seed has to be set before that first draw.
engine::AudioClipRef clip(const std::string& path, double seconds = 0.5) {
    auto c = std::make_shared<engine::AudioClip>();
    c->sampleRate = 8000;
    c->channels = 1;
    // Mono, so the sample count is seconds times rate: 0.5 s gives 4000 zero samples, 4.5 s gives
    // 36000.
    c->samples.assign(static_cast<std::size_t>(seconds * c->sampleRate), 0);
    return {path, std::move(c)};
}

std::vector<engine::AudioClipRef> clips(int n, double seconds = 0.5) {
    std::vector<engine::AudioClipRef> out;
    for (int i = 0; i < n; ++i) out.push_back(clip("audio/ambient" + std::to_string(i) + ".wav", seconds));
    return out;
}

// The defaulted equality compares the times exactly; the seed test relies on that.
struct Play {
    std::string clip;
    double at;
    bool operator==(const Play&) const = default;
};

// A world that has no trace service yet gives an empty list, the same as one in which nothing
// played.
std::vector<Play> plays(const engine::World& world) {
    std::vector<Play> out;
    if (const auto* trace = world.findService<engine::Trace>())
        for (const auto& e : trace->events("sound")) out.push_back({e["clip"].get<std::string>(), e["time"].get<double>()});
    return out;
}

class RandomSoundsTest : public testing::ActionsFixture {
protected:
    // The list is moved in by the setup callback. The source is added first, so Awake finds one
    // and adds no second.
    RandomSounds& ambience(std::vector<engine::AudioClipRef> sounds) {
        engine::SceneObject& o = object("Yard");
        o.AddComponent<engine::AudioSource>()->playOnAwake = false;
        return component<RandomSounds>(o, [&](RandomSounds& r) { r.sounds = std::move(sounds); });
    }
};

struct DrawCase {
    const char* name;
    int clips;
    std::set<std::string> played;
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class Draw : public RandomSoundsTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(Draw, NeverPicksTheLastOfSeveralClips) {
    ambience(clips(GetParam().clips));
    // Gaps are at most 5 s plus a frame, so even the slowest run makes about 59 plays and the
    // bound of 50 holds for every seed.
    run(300);   // some 100 plays
    const auto all = plays(world);
    ASSERT_GT(all.size(), 50u);
    std::set<std::string> played;
    for (const auto& p : all) played.insert(p.clip);
    // Set equality checks both sides: the last entry never turns up, and every other entry does.
    EXPECT_EQ(played, GetParam().played);
}

INSTANTIATE_TEST_SUITE_P(RandomSounds, Draw,
    ::testing::Values(
        DrawCase{"SingleClipAlwaysPlays", 1, {"audio/ambient0.wav"}},
        DrawCase{"TwoClipsAlwaysTheFirst", 2, {"audio/ambient0.wav"}},
        DrawCase{"ThreeClipsTheFirstOrSecond", 3, {"audio/ambient0.wav", "audio/ambient1.wav"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RandomSoundsTest, PlaysOneToFiveSecondsApartCountedFromEachClipsStart) {
    // The clips last 4.5 s, longer than most gaps, so a loop that waited for a clip to end would
    // show no gap below 4.5 s.
    RandomSounds& r = ambience(clips(2, 4.5));
    EXPECT_FLOAT_EQ(r.audio->spatialBlend, 0.99f);
    const double enabledAt = world.time();
    run(120);
    const auto all = plays(world);
    ASSERT_GT(all.size(), 20u);
    EXPECT_GE(all[0].at - enabledAt, 1 - 1e-6);
    // A scheduled call can only run on a frame, so the upper bound allows one frame more than the
    // 5 s drawn.
    EXPECT_LE(all[0].at - enabledAt, 5 + testing::kFrame);
    double shortest = 10, longest = 0;
    for (std::size_t i = 1; i < all.size(); ++i) {
        const double gap = all[i].at - all[i - 1].at;
        EXPECT_GE(gap, 1 - 1e-6);
        EXPECT_LE(gap, 5 + testing::kFrame);
        shortest = std::min(shortest, gap);
        longest = std::max(longest, gap);
    }
    EXPECT_LT(shortest, 4.5) << "the next clip does not wait for the 4.5 s clip to end";
    EXPECT_GT(longest - shortest, 1) << "the gaps are drawn, not fixed";
}

TEST_F(RandomSoundsTest, EmptyListPlaysNothingAndEndsTheLoop) {
    RandomSounds& r = ambience({});
    // Enabling schedules the first call without looking at the list; it is that call which finds
    // the list empty and returns before scheduling another.
    EXPECT_TRUE(r.IsScheduled("PlaySounds"));
    // Just past the longest possible delay, so the first call has certainly run.
    run(5.1);
    EXPECT_FALSE(r.IsScheduled("PlaySounds"));
    EXPECT_TRUE(plays(world).empty());
    EXPECT_TRUE(log.errors().empty()) << ::testing::PrintToString(log.errors());
}

TEST_F(RandomSoundsTest, ObjectWithoutAnAudioSourceGetsOne) {
    engine::SceneObject& o = object("Yard");
    RandomSounds& r = component<RandomSounds>(o, [](RandomSounds& s) { s.sounds = clips(1); });
    // Awake adds the missing source before OnEnable looks it up, so the component holds that very
    // source.
    ASSERT_EQ(o.GetComponents<engine::AudioSource>().size(), 1u);
    EXPECT_EQ(r.audio.get(), o.GetComponent<engine::AudioSource>());
    run(5.1);
    EXPECT_FALSE(plays(world).empty());
}

TEST_F(RandomSoundsTest, ObjectWithAnAudioSourceKeepsItsOwn) {
    RandomSounds& r = ambience(clips(1));
    EXPECT_EQ(r.gameObject().GetComponents<engine::AudioSource>().size(), 1u);
    // ambience() cleared this flag on the source it added, which marks that source as the one in
    // use.
    EXPECT_FALSE(r.audio->playOnAwake) << "the scene's own source";
}

// The draws come from the world's seeded generator: the same seed, the same ambience.
std::vector<Play> ambienceWithSeed(int seed) {
    engine::World world;
    // Enabling the component draws the first gap, so the seed must be in the settings before
    // SetActive(true) below.
    world.service<engine::Settings>().values["seed"] = seed;
    engine::SceneObject& o = world.CreateObject("Yard");
    o.SetActive(false);
    // Four clips leave three that can be drawn, so the choice of clip depends on the seed as well
    // as the gaps do.
    o.AddComponent<RandomSounds>()->sounds = clips(4);
    o.SetActive(true);
    // Both runs use the same fixed steps; the moments are rounded up to frames, so other step
    // lengths would shift them.
    for (int f = 0; f < 60 * 60; ++f) world.frame(testing::kFrame);
    return plays(world);
}

TEST(RandomSoundsSeed, SameSeedRepeatsTheSameClipsAtTheSameMoments) {
    const auto first = ambienceWithSeed(7);
    ASSERT_GT(first.size(), 10u);
    EXPECT_EQ(ambienceWithSeed(7), first);
    EXPECT_NE(ambienceWithSeed(8), first);
}

}  // namespace
}  // namespace game
