// The tweening layer's timing and lifecycle rules (PLATFORM.md "Tweens").
#include "engine/tween/tween.h"

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/testing/probe.h"

namespace engine {
namespace {

// Steps a world in frames of a sixtieth of a second and checks what tweens wrote, which callbacks
// ran and what is still running. A test sets up tweens on the fixture's box or on objects of its
// own, lets frames pass, then reads values and counters between frames. Durations come to whole
// numbers of frames, so a check can sit exactly on a start, a wrap or an end. The test framework
// builds the fixture, and with it the world, anew for each test.
constexpr double kFrame = 1.0 / 60;

class TweenTest : public ::testing::Test {
protected:
    World world;
    // Must stay declared after world: members are initialised in order, and this one creates its
    // object in that world.
    SceneObject& box = world.CreateObject("Box");
    float value = 0;   // what the float tweens drive

    void run(double seconds) {
        // Rounded, because a quotient such as 0.45 / kFrame may land just under 27; cutting it off
        // would lose a frame and shift the checks that follow.
        for (long i = 0, n = std::lround(seconds / kFrame); i < n; ++i) world.frame(kFrame);
    }
    float x() const { return box.transform().localPosition().x; }
    TweenHandle valueTween(float to, float seconds) {
        // Both lambdas reach the field through the fixture, so a test can write value directly and
        // see whether the tween picks that up.
        return tween::value(box, to, seconds, [this] { return value; }, [this](float v) { value = v; });
    }
};

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    tween::moveLocalX(box, 10, 1);
    run(0.5);
    EXPECT_NEAR(x(), 7.5f, 1e-3);   // 10 * out-quad(0.5)
    run(0.5);
    EXPECT_FLOAT_EQ(x(), 10);
    EXPECT_FALSE(tween::isTweening(box));
}

TEST_F(TweenTest, StartValueIsCapturedAfterTheDelayWhenOnStartRuns) {
    std::vector<float> startedAt;
    // Storing x at each onStart checks two things at once: how often it ran, and that the start
    // value was already the current one.
    tween::moveLocalX(box, 10, 1).setDelay(1).setEase(Ease::Linear).onStart([&] { startedAt.push_back(x()); });
    run(0.5);
    box.transform().setLocalPosition({4, 0, 0});   // moved by someone else during the delay
    // 57 frames in total, 0.95 s, so the delay of 1 s still has three frames to go.
    run(0.45);
    EXPECT_TRUE(startedAt.empty());
    EXPECT_FLOAT_EQ(x(), 4);
    run(0.05);
    EXPECT_EQ(startedAt, std::vector<float>{4});
    run(0.5);
    EXPECT_NEAR(x(), 7, 1e-3);   // halfway from the captured 4 to 10
    run(0.5);
    EXPECT_FLOAT_EQ(x(), 10);
    EXPECT_EQ(startedAt.size(), 1u);
}

TEST_F(TweenTest, LoopsRestartFromTheCapturedStartAndCompleteOnce) {
    int completed = 0;
    valueTween(1, 1).setEase(Ease::Linear).setLoops(3).setDelay(0.5f).onComplete([&] { ++completed; });
    // Each play takes 1 s after the delay, so the whole tween ends at 0.5 + 3 = 3.5 s.
    run(1.7);   // 0.5 s delay, then 1.2 s: second play
    value = 100;   // the restart point is the value captured at the start, not this
    // At 2.0 s the second play is half done: 1.5 s of play, less one full play, is 0.5 on the way
    // from 0 to 1.
    run(0.3);
    EXPECT_NEAR(value, 0.5f, 1e-3);
    run(1.0);
    EXPECT_NEAR(value, 0.5f, 1e-3);   // third play
    EXPECT_EQ(completed, 0);
    run(0.5);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_EQ(completed, 1);
    // Two more seconds would show a fourth play or a second completion.
    run(2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tween::tweens().count(), 0u);
}

TEST_F(TweenTest, NegativeLoopsRunForever) {
    int completed = 0;
    valueTween(1, 0.5f).setLoops(-1).onComplete([&] { ++completed; });
    // Twenty plays of 0.5 s, none of which may count as the last.
    run(10);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(tween::isTweening(box));
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZeroWhileGameTimeOnesFreeze) {
    SceneObject& other = world.CreateObject("Other");
    bool gameStarted = false, realDone = false;
    tween::moveLocalX(box, 10, 1).setDelay(0.5f).onStart([&] { gameStarted = true; });
    tween::moveLocalX(other, 10, 1).setDelay(0.5f).setUnscaled().onComplete([&] { realDone = true; });
    world.setTimeScale(0);
    // The unscaled tween needs 0.5 + 1 = 1.5 s, so it finishes within these 2 s of real time.
    run(2);
    EXPECT_TRUE(realDone);
    EXPECT_FLOAT_EQ(other.transform().localPosition().x, 10);
    EXPECT_FALSE(gameStarted);   // its delay stood still too
    EXPECT_FLOAT_EQ(x(), 0);
    world.setTimeScale(1);
    // Exactly the delay plus the play: the game-time tween must still have had all of it ahead.
    run(1.5);
    EXPECT_TRUE(gameStarted);
    EXPECT_FLOAT_EQ(x(), 10);
}

TEST_F(TweenTest, KillLeavesValuesAndRunsNoCallbacks) {
    SceneObject& other = world.CreateObject("Other");
    int callbacks = 0;
    tween::moveLocalX(box, 10, 1).setEase(Ease::Linear).onComplete([&] { ++callbacks; });
    // A float tween whose target is a component of the box: killing the box stops it too.
    auto& probe = *box.AddComponent<testing::Probe>();
    tween::value(probe, 1, 1, [this] { return value; }, [this](float v) { value = v; }).onComplete([&] { ++callbacks; });
    // Its delay ends after 0.5 s and its play lasts 2 s, so at the end of the test it has started
    // but not completed, which gives the single callback.
    tween::moveLocalX(other, 10, 2).setDelay(0.5f).onStart([&] { ++callbacks; });
    run(0.5);
    tween::kill(box);
    const float xAtKill = x(), valueAtKill = value;
    run(1);
    EXPECT_FLOAT_EQ(x(), xAtKill);
    EXPECT_FLOAT_EQ(value, valueAtKill);
    // Guards the two comparisons above, which would also hold if the tween had never moved the
    // box.
    EXPECT_GT(xAtKill, 0);
    EXPECT_EQ(callbacks, 1);   // only the other object's start
    EXPECT_FALSE(tween::isTweening(box));
    EXPECT_FALSE(tween::isTweening(probe));
    EXPECT_TRUE(tween::isTweening(other));
}

TEST_F(TweenTest, ZeroDurationJumpsToTheEndAndCompletesAtFirstUpdate) {
    int completed = 0;
    // Three plays of no length still end in one update, with one completion.
    auto h = tween::moveLocalX(box, 5, 0).setLoops(3).onComplete([&] { ++completed; });
    EXPECT_TRUE(h.isAlive());
    world.frame(kFrame);
    EXPECT_FLOAT_EQ(x(), 5);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(h.isAlive());
    // The finished tween's handle no longer matches a running one; had this callback been stored
    // and run, completed would read 11.
    h.setDelay(3).onComplete([&] { completed += 10; });   // a finished handle ignores calls
    run(1);
    EXPECT_EQ(completed, 1);
}

// The fade-and-act timeline of the presentation actions: fade to 1 over 1 s; when that
// completes, fade back over 1 s after a 1 s delay; act when the second fade starts.
TEST_F(TweenTest, TweenStartedFromACompletionKeepsTheTimeline) {
    double actedAt = -1, clearAt = -1;
    // The second tween is created inside the pass at 1 s and gets its first update in the next
    // one. Its time counts from the end of the creating frame, so the delay ends at 2 s and the
    // play at 3 s.
    valueTween(1, 1).onComplete([&] {
        valueTween(0, 1).setDelay(1).onStart([&] { actedAt = world.time(); }).onComplete([&] { clearAt = world.time(); });
    });
    run(1);
    EXPECT_FLOAT_EQ(value, 1);
    run(3);
    // The tolerance covers rounding only; being one frame late would be off by about 0.017.
    EXPECT_NEAR(actedAt, 2.0, 1e-9);
    EXPECT_NEAR(clearAt, 3.0, 1e-9);
    EXPECT_FLOAT_EQ(value, 0);
}

TEST_F(TweenTest, TimeCountsFromTheEndOfTheCreatingFrame) {
    bool done = false;
    world.frame(kFrame);
    tween::moveLocalX(box, 1, 0.25f).setUnscaled().onComplete([&] { done = true; });
    // 14 frames make about 0.233 s, just short of the duration.
    for (int i = 0; i < 14; ++i) world.frame(kFrame);
    EXPECT_FALSE(done);
    world.frame(kFrame);   // the 15th frame after the one that created it: 0.25 s
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, DestroyedTargetEndsSilently) {
    int callbacks = 0;
    tween::moveLocalX(box, 10, 1).onComplete([&] { ++callbacks; });
    auto& probe = *world.CreateObject("Holder").AddComponent<testing::Probe>();
    int sets = 0;
    tween::value(probe, 1, 1, [] { return 0.0f; }, [&](float) { ++sets; }).onComplete([&] { ++callbacks; });
    run(0.5);
    world.Destroy(box);
    // Removes just the component and leaves its holder standing, so the tween has to follow its
    // own target and not only the scene object.
    world.DestroyImmediate(probe);
    const int setsAtDestroy = sets;
    run(1);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(sets, setsAtDestroy);
    EXPECT_EQ(tween::tweens().count(), 0u);
}

// A target destroyed by another tween's setter in the middle of a pass, whether its own
// tween had its turn earlier in that pass or has it later: that tween writes no more.
TEST_F(TweenTest, TargetDestroyedDuringAPassEndsItsTweenSilently) {
    // Tweens are updated in creation order, so creating the victim's before or after the
    // destroyer's decides which has its turn first.
    for (bool victimFirst : {true, false}) {
        SCOPED_TRACE(victimFirst ? "its tween ran earlier in the pass" : "its tween comes later in the pass");
        auto* victim = world.CreateObject("Victim").AddComponent<testing::Probe>();
        int victimSets = 0, destroyerSets = 0, setsAtDestroy = -1;
        auto victimTween = [&] {
            tween::value(*victim, 1, 1, [] { return 0.0f; }, [&](float) { ++victimSets; }).setLoops(-1);
        };
        auto destroyerTween = [&] {
            tween::value(box, 1, 1, [] { return 0.0f; }, [&](float) {
                // The tenth write falls well inside the 30 frames run below, leaving frames in
                // which a stray write to the victim would show.
                if (++destroyerSets != 10) return;
                setsAtDestroy = victimSets;
                world.DestroyImmediate(victim->gameObject());
            }).setLoops(-1);
        };
        if (victimFirst) victimTween();
        destroyerTween();
        if (!victimFirst) victimTween();
        run(0.5);
        EXPECT_GT(setsAtDestroy, 0);
        EXPECT_EQ(victimSets, setsAtDestroy);
        EXPECT_EQ(tween::tweens().count(), 1u);
        // The destroyer loops forever and its setter refers to locals of this iteration, so it
        // must end before they go out of scope.
        tween::kill(box);
    }
}

struct Turn {
    const char* name;
    bool world;       // world rotation of a child under a parent turned 90 degrees about Y
    float from, to;   // Y angles, degrees
    float quarter;    // the Y angle a quarter of the way (linear), read back in 0..360
};

TEST_F(TweenTest, RotationTakesTheShortestWay) {
    // A quarter of the signed short turn is expected: 0 to 270 is -90, a quarter is -22.5, read
    // back as 337.5. 370 is the same as 10, so 20 to 370 is -10 and gives 17.5.
    const Turn cases[] = {
        {"350 to 10 goes up by 20", false, 350, 10, 355},
        {"10 to 350 goes down by 20", false, 10, 350, 5},
        {"0 to 270 goes down by 90", false, 0, 270, 337.5f},
        {"target beyond 360", false, 20, 370, 17.5f},
        {"world 90 to 80 goes down by 10", true, 90, 80, 87.5f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& parent = world.CreateObject("Parent");
        SceneObject& o = world.CreateObject("Turner", &parent.transform());
        Transform& t = o.transform();
        if (c.world) {
            // The child has no rotation of its own, so its world angle starts at the parent's 90;
            // from is not read in this case.
            parent.transform().setLocalEulerAngles({0, 90, 0});
            tween::rotate(o, {0, c.to, 0}, 1).setEase(Ease::Linear);
        } else {
            t.setLocalEulerAngles({0, c.from, 0});
            tween::rotateLocal(o, {0, c.to, 0}, 1).setEase(Ease::Linear);
        }
        auto angleY = [&] { return c.world ? t.eulerAngles().y : t.localEulerAngles().y; };
        run(0.25);
        EXPECT_NEAR(angleY(), c.quarter, 0.05f);
        run(0.75);
        // Compares modulo whole turns, since an end of 370 is read back as about 10.
        EXPECT_NEAR(std::remainder(angleY() - c.to, 360.0f), 0, 0.01f);
        world.DestroyImmediate(parent);
    }
}

TEST_F(TweenTest, OneAxisTweensLeaveTheOtherAxesAlone) {
    tween::moveX(box, 5, 1);
    tween::moveZ(box, 7, 1);
    run(0.5);
    glm::vec3 p = box.transform().position();
    // Changes y halfway, so a tween that wrote back a whole captured position would undo the 3.
    box.transform().setPosition({p.x, 3, p.z});   // someone else lifts it meanwhile
    run(0.5);
    const glm::vec3 end = box.transform().position();
    EXPECT_FLOAT_EQ(end.x, 5);
    EXPECT_FLOAT_EQ(end.y, 3);
    EXPECT_FLOAT_EQ(end.z, 7);
}

TEST_F(TweenTest, WorldPositionAndScaleReachTheirTargetsUnderAParent) {
    SceneObject& parent = world.CreateObject("Parent");
    // With this offset and scale, world (10, 0, -4) is local (4.5, -1, -3.5), so mixing up the two
    // spaces cannot pass.
    parent.transform().setLocalPosition({1, 2, 3});
    parent.transform().setLocalScale({2, 2, 2});
    box.transform().SetParent(&parent.transform());
    tween::move(box, {10, 0, -4}, 1);
    tween::scale(box, {3, 1, 0.5f}, 1);
    run(1);
    const glm::vec3 p = box.transform().position(), s = box.transform().localScale();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 0, 1e-4);
    EXPECT_NEAR(p.z, -4, 1e-4);
    EXPECT_EQ(s, glm::vec3(3, 1, 0.5f));
}

TEST_F(TweenTest, Vec2ValueTweensBothComponents) {
    glm::vec2 anchored{0, 0};
    tween::value(box, glm::vec2(10, -20), 1, [&] { return anchored; }, [&](glm::vec2 v) { anchored = v; })
        .setEase(Ease::Linear);
    run(0.5);
    EXPECT_NEAR(anchored.x, 5, 1e-3);
    EXPECT_NEAR(anchored.y, -10, 1e-3);
    run(0.5);
    // Exact equality holds because the end value itself is set at the end, not an interpolated
    // one.
    EXPECT_EQ(anchored, glm::vec2(10, -20));
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndOtherTweensGoOn) {
    LogCapture log;
    valueTween(1, 0.5f).onComplete([] { throw std::runtime_error("boom"); });
    // Created after the throwing tween and running 0.5 s longer, so it shows that the pass and
    // later frames carry on.
    tween::moveLocalX(box, 4, 1);
    run(1);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("tween onComplete of /Box: boom"), std::string::npos) << log.errors()[0];
    EXPECT_FLOAT_EQ(x(), 4);
}

TEST_F(TweenTest, ThrowingSetterIsLoggedOnceAndEndsItsTween) {
    LogCapture log;
    int sets = 0;
    tween::value(box, 1, 1, [] { return 0.0f; }, [&](float) {
        if (++sets == 10) throw std::runtime_error("bad value");
    });
    tween::moveLocalX(box, 4, 1);
    run(1);
    // 60 frames ran, yet the setter was not called again after it threw.
    EXPECT_EQ(sets, 10);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("tween update of /Box: bad value"), std::string::npos) << log.errors()[0];
    EXPECT_FLOAT_EQ(x(), 4);
}

// However a tween ends, its slot and everything its callbacks hold are let go by the end of
// the next tween pass, not kept until some later tween happens to end.
TEST_F(TweenTest, EndedTweensLetGoOfTheirCallbacksByTheNextPass) {
    struct Case {
        const char* name;
        std::function<void(TweenHandle&)> end;
    };
    const Case cases[] = {
        {"completed", [this](TweenHandle&) { run(1); }},
        {"killed by its handle", [](TweenHandle& h) { h.kill(); }},
        {"killed by its target", [this](TweenHandle&) { tween::kill(box); }},
        {"killed by another tween's callback",
         [this](TweenHandle& h) {
             // Ends 0.3 s into the 0.5 s tween, so the kill hits one that is still running, from
             // inside a pass.
             tween::moveLocalX(world.CreateObject("Other"), 1, 0.2f).onComplete([&h] { h.kill(); });
             run(0.2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto held = std::make_shared<int>(0);
        // Both lambdas own a copy of held, so its use count tells whether setter and callback have
        // been released.
        TweenHandle h = tween::value(box, 1, 0.5f, [] { return 0.0f; }, [held](float) {}).onComplete([held] {});
        run(0.1);
        ASSERT_GT(held.use_count(), 1);
        c.end(h);
        // One frame is the limit: the pass in it must free the slot without another tween ending.
        world.frame(kFrame);
        EXPECT_EQ(held.use_count(), 1);
        EXPECT_FALSE(h.isAlive());
    }
}

TEST_F(TweenTest, TransformTweenOnANonTransformIsRefused) {
    auto& probe = *box.AddComponent<testing::Probe>();
    EXPECT_THROW(tween::tweens().add(probe, TweenChannel::LocalScale, {1, 1, 1}, 1), std::invalid_argument);
    // The setter is fine here; the missing getter alone must be refused, at creation and not at
    // the first update.
    EXPECT_THROW(tween::value(box, 1.0f, 1, nullptr, [](float) {}), std::invalid_argument);
}

}  // namespace
}  // namespace engine
