// GenericAnimatorController: the gesture set at a random moment after the first enable,
// the animator it falls back to, and SetState clearing the other gestures.
#include "game/actions/generic_animator_controller.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "game/actions/actions_test_fixture.h"

namespace game {
namespace {

// Drives GenericAnimatorController on workers whose animators declare the six gestures plus
// Walking, and reads back which parameters are true. Walking stands for a parameter the controller
// does not own, so clearing too much is noticed. Two parameterised suites cover the delayed start
// and SetState; the plain tests cover timing, the choice of animator and repeated enables. The
// animator is added before the controller wakes, because the controller looks for it only on its
// first enable.
const std::vector<std::string> kGestures = {"Inspecting", "one_hand_wave", "two_hand_wave", "Clapping", "ButtonPush", "Victory"};

class GestureTest : public testing::ActionsFixture {
protected:
    // A worker whose animator knows the six gestures and a walk.
    engine::Animator& animatorOn(engine::SceneObject& o) {
        auto* a = o.AddComponent<engine::Animator>();
        a->parameters = kGestures;
        a->parameters.push_back("Walking");
        return *a;
    }

    // State and delay are filled in before the first enable, which draws the start moment from the
    // delay. An animator must already be on the object if the test expects a start.
    GenericAnimatorController& worker(engine::SceneObject& o, AnimationState state, float delay) {
        return component<GenericAnimatorController>(o, [&](GenericAnimatorController& g) {
            g.animationstate = state;
            g.delay = delay;
        });
    }

    // The parameters that are true, in the order above.
    static std::vector<std::string> on(const engine::Animator& a) {
        // Only declared parameters are looked at, so a name set without being declared, such as
        // idle, does not appear in the result.
        std::vector<std::string> out;
        for (const auto& p : a.parameters)
            if (a.GetBool(p)) out.push_back(p);
        return out;
    }
};

// One start state with the full list of parameters expected to be true afterwards.
struct StartCase {
    const char* name;
    AnimationState state;
    std::vector<std::string> set;
};

// Makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class DelayedStart : public GestureTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(DelayedStart, WithNoDelayTheNextFrameSetsOnlyTheStatesParameter) {
    engine::SceneObject& o = object("Worker");
    engine::Animator& a = animatorOn(o);
    GenericAnimatorController& g = worker(o, GetParam().state, 0);
    EXPECT_TRUE(g.IsScheduled("LateStart"));
    // Even with a delay of 0 the gesture is not set during the enable itself; it waits for the
    // next frame.
    EXPECT_TRUE(on(a).empty());
    frames();
    EXPECT_EQ(on(a), GetParam().set);
}

// The value 9 has no gesture, so gestureParameter returns an empty name and LateStart sets
// nothing, as for idle.
INSTANTIATE_TEST_SUITE_P(GenericAnimatorController, DelayedStart,
    ::testing::Values(
        StartCase{"idle", AnimationState::idle, {}},
        StartCase{"Inspecting", AnimationState::Inspecting, {"Inspecting"}},
        StartCase{"one_hand_wave", AnimationState::one_hand_wave, {"one_hand_wave"}},
        StartCase{"two_hand_wave", AnimationState::two_hand_wave, {"two_hand_wave"}},
        StartCase{"Clapping", AnimationState::Clapping, {"Clapping"}},
        StartCase{"ButtonPush", AnimationState::ButtonPush, {"ButtonPush"}},
        StartCase{"Victory", AnimationState::Victory, {"Victory"}},
        StartCase{"OutsideTheGestures", static_cast<AnimationState>(9), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GestureTest, WorkersStartAtRandomMomentsWithinTheDelay) {
    std::vector<engine::Animator*> animators;
    // Twenty workers give enough draws to tell a random start from a fixed one.
    for (int i = 0; i < 20; ++i) {
        engine::SceneObject& o = object("Worker" + std::to_string(i));
        animators.push_back(&animatorOn(o));
        worker(o, AnimationState::Victory, 2);
    }
    // -1 marks a worker that has not started; it also fails the check below if the start never
    // comes.
    std::vector<double> startedAt(animators.size(), -1);
    // The loop has to outlast the 2 s delay, or a late draw would look like a worker that never
    // starts.
    for (int f = 0; f < 150; ++f) {
        frames();
        for (std::size_t i = 0; i < animators.size(); ++i)
            if (startedAt[i] < 0 && animators[i]->GetBool("Victory")) startedAt[i] = world.time();
    }
    std::set<long> distinctFrames;
    for (double t : startedAt) {
        ASSERT_GE(t, 0) << "every worker starts";
        // A start is only noticed at the end of a frame, so a draw close to 2 s may be seen up to
        // one frame later.
        EXPECT_LE(t, 2 + testing::kFrame);
        // Dividing by the frame length and rounding turns each time into a frame number, so tiny
        // differences between doubles do not count as distinct.
        distinctFrames.insert(std::lround(t / testing::kFrame));
    }
    EXPECT_GT(distinctFrames.size(), 5u) << "the start moments are drawn, not fixed";
}

TEST_F(GestureTest, AnAnimatorSetInTheSceneWinsOverTheOneBesideIt) {
    engine::SceneObject& o = object("Worker");
    engine::Animator& own = animatorOn(o);
    engine::Animator& rigged = animatorOn(object("Rig"));
    component<GenericAnimatorController>(o, [&](GenericAnimatorController& g) {
        // Set before the first enable, so the fallback to the worker's own animator is skipped.
        g.animator = &rigged;
        g.animationstate = AnimationState::Clapping;
        g.delay = 0;
    });
    frames();
    EXPECT_EQ(on(rigged), std::vector<std::string>{"Clapping"});
    EXPECT_TRUE(on(own).empty());
}

TEST_F(GestureTest, WithoutAnAnimatorNothingIsScheduled) {
    GenericAnimatorController& g = worker(object("Statue"), AnimationState::Clapping, 0);
    EXPECT_FALSE(g.IsScheduled("LateStart"));
    run(0.5);
    EXPECT_TRUE(log.errors().empty()) << ::testing::PrintToString(log.errors());
}

TEST_F(GestureTest, OnlyTheFirstEnableSchedulesTheStart) {
    engine::SceneObject& o = object("Worker");
    engine::Animator& a = animatorOn(o);
    worker(o, AnimationState::ButtonPush, 0);
    frames();
    // Clearing the gesture by hand makes a second LateStart visible: if the re-enable scheduled
    // one, it would be true again.
    a.SetBool("ButtonPush", false);
    o.SetActive(false);
    o.SetActive(true);
    run(0.5);
    EXPECT_TRUE(on(a).empty());
}

TEST_F(GestureTest, LateStartLeavesTheOtherParametersAsTheyAre) {
    engine::SceneObject& o = object("Worker");
    engine::Animator& a = animatorOn(o);
    // Unlike SetState, the delayed start clears nothing, so a wave already running stays on beside
    // Clapping.
    a.SetBool("one_hand_wave", true);
    worker(o, AnimationState::Clapping, 0);
    frames();
    EXPECT_EQ(on(a), (std::vector<std::string>{"one_hand_wave", "Clapping"}));
}

struct SetStateCase {
    const char* name;
    std::string state;
    std::vector<std::string> on;   // of the six and "Walking", afterwards
    // Needed for idle, which is set but undeclared, so the list above cannot show it.
    bool stateItself;              // GetBool(state) afterwards
};

void PrintTo(const SetStateCase& c, std::ostream* os) { *os << c.name; }

class SetState : public GestureTest, public ::testing::WithParamInterface<SetStateCase> {};

TEST_P(SetState, ClearsTheSixGesturesThenSetsTheNamedOne) {
    engine::SceneObject& o = object("Worker");
    engine::Animator& a = animatorOn(o);
    // An idle start sets no parameter, so what is true afterwards comes from the lines below
    // alone.
    GenericAnimatorController& g = worker(o, AnimationState::idle, 2);
    // Two gestures are on at once to show that more than one is cleared, while Walking must come
    // through untouched.
    for (const char* p : {"one_hand_wave", "two_hand_wave", "Walking"}) a.SetBool(p, true);
    g.SetState(GetParam().state);
    EXPECT_EQ(on(a), GetParam().on);
    EXPECT_EQ(a.GetBool(GetParam().state), GetParam().stateItself);
}

// In the second case two_hand_wave is already true: it is cleared with the rest and then set
// again, so it must end true.
INSTANTIATE_TEST_SUITE_P(GenericAnimatorController, SetState,
    ::testing::Values(
        SetStateCase{"ClappingOnAWavingWorker", "Clapping", {"Clapping", "Walking"}, true},
        SetStateCase{"OneOfTheWavesItself", "two_hand_wave", {"two_hand_wave", "Walking"}, true},
        SetStateCase{"IdleIsNoGestureSoAllSixEndFalse", "idle", {"Walking"}, true},
        SetStateCase{"ANonGestureParameterIsSetToo", "Walking", {"Walking"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
