// Animation: playing clips once and in a loop over game time, ops reached by name.
#include "engine/anim/animation.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/anim/register_types.h"
#include "engine/scene/scene_loader.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60;

class AnimationTest : public ::testing::Test {
protected:
    World world;
    // Must stay below world: members are initialized in declaration order, and this one creates
    // its object there.
    Animation& anim = *world.CreateObject("Follower").AddComponent<Animation>();

    void SetUp() override { anim.clips = {{"Idle", 2.0f}, {"Walk", 1.0f}}; }
    // Rounds to whole frames, so 0.55 s is 33 of them even if the division lands just under.
    void run(double seconds) {
        for (long i = 0, n = std::lround(seconds / kFrame); i < n; ++i) world.frame(kFrame);
    }
};

TEST_F(AnimationTest, OnceStopsAtTheEnd) {
    anim.clip = "Walk";
    ASSERT_TRUE(anim.Play());
    run(0.5);
    EXPECT_TRUE(anim.isPlaying());
    // The tolerance is a little over one frame of Walk, 1/60 = 0.017.
    EXPECT_NEAR(anim.normalizedTime(), 0.5f, 0.02f);
    // 63 frames in all, 1.05 s: past the end of Walk, where the position is held at exactly 1.
    run(0.55);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_FLOAT_EQ(anim.normalizedTime(), 1);
}

TEST_F(AnimationTest, LoopWrapsAndKeepsPlaying) {
    anim.wrapMode = Animation::WrapMode::loop;
    ASSERT_TRUE(anim.Play("Walk"));
    // Two wraps of the 1 s clip leave 0.25.
    run(2.25);
    EXPECT_TRUE(anim.isPlaying());
    EXPECT_NEAR(anim.normalizedTime(), 0.25f, 0.02f);
}

TEST_F(AnimationTest, PlayingTheRunningClipAgainDoesNotRewindButAnotherClipStartsOver) {
    anim.Play("Walk");
    run(0.5);
    anim.Play("Walk");
    // A rewind in the second Play would leave 0.25 here instead of 0.75.
    run(0.25);
    EXPECT_NEAR(anim.normalizedTime(), 0.75f, 0.02f);
    anim.Play("Idle");
    EXPECT_EQ(anim.playingClip(), "Idle");
    EXPECT_FLOAT_EQ(anim.normalizedTime(), 0);
    run(1);
    EXPECT_NEAR(anim.normalizedTime(), 0.5f, 0.02f);   // Idle is 2 s long
}

TEST_F(AnimationTest, PlayAfterAOnceClipEndedStartsOver) {
    anim.Play("Walk");
    // Once the clip has ended, playing_ is false, so Play no longer returns early and resets the
    // clock.
    run(1.1);
    ASSERT_FALSE(anim.isPlaying());
    anim.Play();
    EXPECT_TRUE(anim.isPlaying());
    EXPECT_FLOAT_EQ(anim.normalizedTime(), 0);
}

TEST_F(AnimationTest, UnknownClipPlaysNothingAndKeepsTheCurrentOne) {
    anim.Play("Idle");
    EXPECT_FALSE(anim.Play("Run"));
    EXPECT_EQ(anim.clip, "Idle");
    EXPECT_EQ(anim.playingClip(), "Idle");
    // Writing the field skips the check in Play(name), so Play() has to reject the name itself.
    anim.clip = "Run";
    EXPECT_FALSE(anim.Play());
}

TEST_F(AnimationTest, StopAndTimeScaleZeroHoldTheClip) {
    anim.Play("Idle");
    world.setTimeScale(0);
    // Frames still run, but each adds a delta time of 0.
    run(1);
    EXPECT_FLOAT_EQ(anim.normalizedTime(), 0);
    world.setTimeScale(1);
    anim.Stop();
    EXPECT_FALSE(anim.isPlaying());
    run(1);
    EXPECT_FLOAT_EQ(anim.normalizedTime(), 0);
}

TEST(AnimationScene, FieldsLoadAndOperationsAreReachableByName) {
    registerAnimTypes();
    World world;
    SceneLoader loader(world, ".");
    auto doc = nlohmann::json::parse(R"({"objects": [{"name": "Follower",
        "components": [{"type": "Animation", "clips": {"Idle": 2, "Walk": 1}, "clip": "Idle", "wrapMode": "loop"}]}]})");
    LoadResult r = loader.loadJson(doc, "scenes/Test.json", world.activeScene(), nullptr, true);
    ASSERT_TRUE(r.ok()) << r.errors.front();
    auto* a = world.Find("/Follower")->GetComponent<Animation>();
    EXPECT_EQ(a->wrapMode, Animation::WrapMode::loop);
    EXPECT_EQ(a->clips.at("Walk"), 1.0f);

    const TypeInfo& t = typeOf<Animation>();
    // The lookup takes the argument kind as well as the name, since two operations are called
    // Play.
    t.op("Play", ArgKind::String)->call(a, Arg::of(std::string("Walk")));
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(a->playingClip(), "Walk");
    t.op("Stop", ArgKind::None)->call(a, Arg::none());
    EXPECT_FALSE(a->isPlaying());
    // The call by name left clip at "Walk", so this plays Walk and not the scene's Idle.
    t.op("Play", ArgKind::None)->call(a, Arg::none());
    EXPECT_EQ(a->playingClip(), "Walk");

    auto bad = nlohmann::json::parse(R"({"objects": [{"name": "F",
        "components": [{"type": "Animation", "wrapMode": "pingpong"}]}]})");
    LoadResult e = loader.loadJson(bad, "scenes/Bad.json", world.activeScene(), nullptr, true);
    ASSERT_EQ(e.errors.size(), 1u);
    // The error has to list the accepted names, those registerAnimTypes defines.
    EXPECT_NE(e.errors[0].find("\"once\" \"loop\""), std::string::npos) << e.errors[0];
}

}  // namespace
}  // namespace engine
