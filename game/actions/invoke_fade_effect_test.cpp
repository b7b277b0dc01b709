// InvokeFadeEffect: the fade to black and back with its actions while fully black, two
// fades overlapping, the delayed form, and a fade whose component goes mid-way.
#include "game/actions/invoke_fade_effect.h"

#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/actions/actions_test_fixture.h"

namespace game {
namespace {

// Checks the fade timeline by recording, from a listener on OnInvoke, when the actions run and how
// black the screen is at that moment. The tests build the component through fade, set t0 just
// before the first call, then step frames with run or sample. The listener reads t0 only when it
// fires, so t0 may be set after fade but must be set before time advances.
class InvokeFadeEffectTest : public testing::ActionsFixture {
protected:
    struct Run {
        double at;     // seconds from the first call
        float alpha;   // of the black screen as the actions ran
    };
    std::vector<Run> runs;
    double t0 = 0;

    InvokeFadeEffect& fade(float wait = 1) {
        return component<InvokeFadeEffect>(object("Fade"), [&](InvokeFadeEffect& f) {
            f.wait = wait;
            f.OnInvoke.AddListener([this] { runs.push_back({world.time() - t0, black->color.w}); });
        });
    }

    // The black screen's alpha after each frame, with its time from t0.
    std::vector<std::pair<double, float>> sample(double seconds) {
        std::vector<std::pair<double, float>> out;
        // Rounds to the nearest frame count, since a plain cast could drop the last frame when the
        // division lands just under a whole number.
        for (int f = 0, n = static_cast<int>(std::lround(seconds / testing::kFrame)); f < n; ++f) {
            frames();
            out.emplace_back(world.time() - t0, black->color.w);
        }
        return out;
    }
};

TEST_F(InvokeFadeEffectTest, BlackAtOneSecondActionsAtTwoWhileFullyBlackClearAtThree) {
    settle();
    ASSERT_FLOAT_EQ(black->color.w, 0);
    InvokeFadeEffect& f = fade();
    t0 = world.time();
    f._Invoke();
    const auto alpha = sample(3.5);

    std::optional<double> firstBlack, lastBlack, clear;
    for (auto [t, a] : alpha) {
        if (a == 1 && !firstBlack) firstBlack = t;
        if (a == 1) lastBlack = t;
        // Alpha is also 0 before the fade begins, so a zero counts as clear only once black has
        // been seen.
        if (a == 0 && lastBlack && !clear) clear = t;
    }
    ASSERT_TRUE(firstBlack && lastBlack && clear);
    constexpr double kHalfFrame = testing::kFrame / 2;
    EXPECT_NEAR(*firstBlack, 1, kHalfFrame);
    EXPECT_NEAR(*lastBlack, 2, kHalfFrame) << "held black for a second";
    EXPECT_NEAR(*clear, 3, kHalfFrame);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].at, 2, kHalfFrame);
    EXPECT_FLOAT_EQ(runs[0].alpha, 1);
}

TEST_F(InvokeFadeEffectTest, TwoCallsWithinASecondRunTheActionsTwiceAsFarApart) {
    settle();
    InvokeFadeEffect& f = fade();
    t0 = world.time();
    f._Invoke();
    run(0.5);
    // The second call at 0.5 s brings its own hold, so its actions come at 0.5 + 2 = 2.5 s and its
    // fade ends at 3.5 s.
    f._Invoke();
    run(3.5);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[0].at, 2, testing::kFrame / 2);
    EXPECT_NEAR(runs[1].at, 2.5, testing::kFrame / 2);
    EXPECT_FLOAT_EQ(black->color.w, 0);
}

TEST_F(InvokeFadeEffectTest, DoThisRunsTheActionsAfterTheWaitThenLogsDone) {
    settle();
    InvokeFadeEffect& f = fade(1.5f);
    // Starts true so the check below also fails if this listener never runs.
    bool loggedBefore = true;
    f.OnInvoke.AddListener([&] { loggedBefore = log.contains("Done"); });
    t0 = world.time();
    f.DoThis();
    run(1.4);
    EXPECT_TRUE(runs.empty());
    run(0.2);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].at, 1.5, testing::kFrame / 2);
    EXPECT_FALSE(loggedBefore) << "\"Done\" comes after the actions";
    EXPECT_EQ(count("Done"), 1);
    EXPECT_FLOAT_EQ(black->color.w, 0) << "no fade";
}

TEST_F(InvokeFadeEffectTest, FadeWhoseComponentGoesMidWayClearsTheScreenAndRunsNothing) {
    settle();
    InvokeFadeEffect& f = fade();
    t0 = world.time();
    f._Invoke();
    run(1.5);
    // At 1.5 s the screen is in its black hold and the fade back is already queued; its onStart at
    // 2 s finds the component gone.
    world.Destroy(f.gameObject());
    run(2);
    EXPECT_TRUE(runs.empty());
    EXPECT_FLOAT_EQ(black->color.w, 0) << "the fade back belongs to the black screen and still runs";
    EXPECT_TRUE(log.errors().empty()) << ::testing::PrintToString(log.errors());
}

}  // namespace
}  // namespace game
