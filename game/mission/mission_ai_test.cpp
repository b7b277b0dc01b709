// The mission engine: counting reports task by task, the pause between tasks, the first
// tap on the statement panel, test mode and the delayed forms.
#include "game/mission/mission_ai.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/packages/hud_markers.h"
#include "engine/reflect/action_list.h"
#include "engine/tween/tween.h"
#include "game/mission/mission_test_fixture.h"

namespace game {
namespace {

using Counter = std::vector<std::string>;

// Drives MissionAI through the fixture's world, where levelRoot() builds a mission, frames() lets
// it start and run() passes time in seconds. Results are read from the counter and statement
// texts, the mission's public fields and the log. Where a listener or test field must be in place
// before the start, the root is built inactive with false, set up, and then activated. Waits are
// checked just before and just after they end, since time moves in whole frames.
class MissionAITest : public testing::MissionFixture {};

TEST_F(MissionAITest, CounterFollowsReportsThroughTasksOfThreeAndOne) {
    // Each element counts how often that task's completion actions ran.
    int done[2] = {0, 0};
    MissionAI& ai = levelRoot({task("Carry the plates", 3, &done[0]), task("Drive to the dock", 1, &done[1])});
    frames();
    EXPECT_EQ(counter(), (Counter{"0", "3"}));
    EXPECT_EQ(statement->text, "Carry the plates");

    ai.MissionDone();
    EXPECT_EQ(counter(), (Counter{"1", "3"}));
    ai.MissionDone();
    EXPECT_EQ(counter(), (Counter{"2", "3"}));
    EXPECT_EQ(done[0], 0);
    ai.MissionDone();
    EXPECT_EQ(counter(), (Counter{"3", "3"}));
    // The completion actions run inside the third MissionDone call, with no frame in between.
    EXPECT_EQ(done[0], 1);

    run(2.9);
    EXPECT_EQ(statement->text, "Carry the plates") << "the next task waits out the 3 s pause";
    EXPECT_EQ(counter(), (Counter{"3", "3"}));
    // 2.9 + 0.2 = 3.1 s, just past the 3 s pause.
    run(0.2);
    EXPECT_EQ(statement->text, "Drive to the dock");
    EXPECT_EQ(counter(), (Counter{"0", "1"}));
    EXPECT_EQ(ai.index, 1);

    ai.MissionDone();
    EXPECT_EQ(counter(), (Counter{"1", "1"}));
    EXPECT_EQ(done[1], 1);
    // Three reports for the first task and one for the second, each with its own log line.
    EXPECT_EQ(count("MissionDone"), 4);
}

TEST_F(MissionAITest, ReportDuringPauseIsIgnored) {
    int done = 0;
    MissionAI& ai = levelRoot({task("One", 1, &done), task("Two", 2)});
    frames();
    ai.MissionDone();
    // One second in, the pause still has two to go, so the next report meets a shut gate.
    run(1);
    EXPECT_FALSE(ai.allow);
    ai.MissionDone();
    EXPECT_EQ(counter(), (Counter{"1", "1"}));
    EXPECT_EQ(ai.count, 1);
    EXPECT_EQ(count("MissionDone"), 2) << "a dropped report still writes its line";
    // 1 + 2.5 = 3.5 s since completion, so the second task is up. A queued report would show as 1
    // of 2 here.
    run(2.5);
    EXPECT_EQ(counter(), (Counter{"0", "2"})) << "nothing was queued for the next task";
    EXPECT_EQ(done, 1);
}

TEST_F(MissionAITest, PauseBetweenTasksHoldsWhileTheGameIsPaused) {
    MissionAI& ai = levelRoot({task("One", 1), task("Two", 1)});
    frames();
    ai.MissionDone();
    // At time scale 0 the five seconds below add no game time, so the full 3 s pause is still
    // ahead when the scale returns to 1.
    world.setTimeScale(0);
    run(5);
    EXPECT_EQ(statement->text, "One");
    world.setTimeScale(1);
    run(3.1);
    EXPECT_EQ(statement->text, "Two");
}

// A level switches a task's places and buttons on in onTaskStart: it must run when the task
// can count them (after the pause, with its statement up), never during the pause.
TEST_F(MissionAITest, EachTaskStartsWithItsStatementAfterThePause) {
    // A snapshot taken inside onTaskStart, because index, allow and the statement may have changed
    // by the time the test looks.
    struct Start {
        int index;
        bool allow;
        std::string statement;
    };
    std::vector<Start> starts;
    std::vector<Objective> tasks{task("One", 1), task("Two", 2), task("Three", 1)};
    MissionAI* engine = nullptr;
    // The listeners capture the pointer by reference while it is still null. It is set below
    // before the root is activated, and so before any of them can run.
    for (Objective& t : tasks)
        t.onTaskStart.AddListener([&] { starts.push_back({engine->index, engine->allow, statement->text}); });
    MissionAI& ai = levelRoot(std::move(tasks), "Level1", false);
    engine = &ai;
    ai.gameObject().SetActive(true);
    frames();
    ASSERT_EQ(starts.size(), 1u) << "the first task starts with the mission";
    EXPECT_EQ(starts[0].index, 0);
    EXPECT_TRUE(starts[0].allow);
    EXPECT_EQ(starts[0].statement, "One");

    ai.MissionDone();
    run(2.9);
    EXPECT_EQ(starts.size(), 1u) << "nothing of task two is switched on during the pause";
    run(0.2);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].index, 1);
    EXPECT_TRUE(starts[1].allow);
    EXPECT_EQ(starts[1].statement, "Two");

    // Task two needs two reports, and the single report after the pause completes task three.
    ai.MissionDone();
    ai.MissionDone();
    run(3.1);
    ai.MissionDone();
    run(3.1);
    ai.MissionDone();   // past the last task: it completes again but does not start again
    run(3.1);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[2].statement, "Three");
}

// A source switched on while it already holds (the player stands in the zone) may report at
// once; that report belongs to the task that just started.
TEST_F(MissionAITest, ReportFromATasksStartCountsForThatTask) {
    int done = 0;
    std::vector<Objective> tasks{task("One", 1), task("Two", 1, &done)};
    MissionAI* engine = nullptr;
    // The second task reports on itself from its own start action, while TaskCompleted is still
    // running.
    tasks[1].onTaskStart.AddListener([&] { engine->MissionDone(); });
    MissionAI& ai = levelRoot(std::move(tasks), "Level1", false);
    engine = &ai;
    ai.gameObject().SetActive(true);
    frames();
    ai.MissionDone();
    run(3.1);
    // The report counted because allow was true and count was back at 0 before onTaskStart ran. It
    // completed the task, which needs just one.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(counter(), (Counter{"1", "1"}));
}

TEST_F(MissionAITest, ReportAfterLastTaskRunsItsActionsAgain) {
    int done = 0;
    MissionAI& ai = levelRoot({task("Only", 2, &done)});
    frames();
    ai.MissionDone();
    ai.MissionDone();
    // Lets the pause after the only task run out, which reopens the gate without moving index.
    run(3.1);
    EXPECT_TRUE(ai.allow);
    EXPECT_EQ(ai.index, 0);
    ai.MissionDone();
    // The count is not reset after the last task, so it goes from 2 to 3 of 2, and 3 >= 2 runs the
    // completion actions a second time.
    EXPECT_EQ(counter(), (Counter{"3", "2"}));
    EXPECT_EQ(done, 2);
}

TEST_F(MissionAITest, EmptyMissionShowsZeroOfTenAndIgnoresReports) {
    int started = 0;
    MissionAI& ai = levelRoot({}, "Level1", false);
    ai.onLevelStart.AddListener([&] { ++started; });
    ai.gameObject().SetActive(true);
    frames();
    EXPECT_EQ(started, 1);
    // Start writes 0 and 10 before it looks at the task list, and an empty list makes it return
    // right after that.
    EXPECT_EQ(counter(), (Counter{"0", "10"}));
    EXPECT_FALSE(engine::tween::isTweening(*statementPanel)) << "no statement panel drops in";
    ai.MissionDone();
    ai.ResetMissionAI();
    // Longer than the 3 s pause, so a completion started by mistake would have shown its effect by
    // now.
    run(4);
    EXPECT_EQ(counter(), (Counter{"0", "10"}));
    EXPECT_FALSE(ai.allow);
    // The early return also comes before the tap listener is added.
    EXPECT_EQ(statementButton->onClick.listenerCount(), 0u);
}

TEST_F(MissionAITest, StatementDropsInAtTheStartUnlessItIsEmpty) {
    levelRoot({task("Lift the hull", 1)});
    frames();
    // Gives the drop-in time to finish, so the panel is compared at rest.
    run(1.6);
    EXPECT_FLOAT_EQ(statementPanel->anchoredPosition.y, GameManager::kStatementShownY);
}

TEST_F(MissionAITest, EmptyFirstStatementDropsNoPanelButTheFirstTapStillWorks) {
    int tapped = 0;
    MissionAI& ai = levelRoot({task("", 1)}, "Level1", false);
    ai.onLevelStart_onClick.AddListener([&] { ++tapped; });
    ai.gameObject().SetActive(true);
    frames();
    EXPECT_FALSE(engine::tween::isTweening(*statementPanel));
    EXPECT_FLOAT_EQ(statementPanel->anchoredPosition.y, GameManager::kStatementHiddenY);
    // Start adds the tap listener whether or not there is a statement, so the button works with
    // the panel still hidden.
    statementButton->onClick.Invoke();
    EXPECT_EQ(tapped, 1);
    EXPECT_EQ(counter(), (Counter{"0", "1"}));
}

TEST_F(MissionAITest, ReportsCountBeforeTheFirstTap) {
    MissionAI& ai = levelRoot({task("One", 2)});
    frames();
    // Start opens the gate itself; the tap plays no part in it.
    EXPECT_TRUE(ai.allow);
    ai.MissionDone();
    EXPECT_EQ(counter(), (Counter{"1", "2"}));
}

TEST_F(MissionAITest, FirstTapRunsOnceAndLeavesTheScenesEntriesOnTheButton) {
    int tapped = 0;
    engine::SceneObject& flag = world.CreateObject("Flag");
    flag.SetActive(false);
    // Stands for an entry saved with the scene. It goes into the persistent list, which
    // RemoveAllListeners leaves alone, unlike the listener that Start adds.
    engine::PersistentCall sceneEntry;
    sceneEntry.target = &flag;
    sceneEntry.component = "SceneObject";
    sceneEntry.op = "SetActive";
    sceneEntry.arg = engine::Arg::of(true);
    statementButton->onClick.persistent.push_back(sceneEntry);

    MissionAI& ai = levelRoot({task("One", 1)}, "Level1", false);
    ai.onLevelStart_onClick.AddListener([&] { ++tapped; });
    ai.gameObject().SetActive(true);
    frames();
    statementButton->onClick.Invoke();
    EXPECT_EQ(tapped, 1);
    EXPECT_TRUE(flag.activeSelf());

    // Switched off again so that the second tap has to switch it on for the check to pass.
    flag.SetActive(false);
    statementButton->onClick.Invoke();
    EXPECT_EQ(tapped, 1) << "the run-time listener removed itself";
    EXPECT_TRUE(flag.activeSelf()) << "the scene's entry stays";
}

TEST_F(MissionAITest, FirstTapSwitchesTheHudMarkersOn) {
    auto* markers = world.CreateObject("HudMarkers").AddComponent<engine::HudMarkers>();
    // Starts from false so that the change can be put down to the tap.
    markers->render = false;
    levelRoot({task("One", 1)});
    frames();
    EXPECT_FALSE(markers->render);
    statementButton->onClick.Invoke();
    EXPECT_TRUE(markers->render);
}

TEST_F(MissionAITest, TestModeFirstTapCompletesTestTaskAndMovesOn) {
    int done[4] = {0, 0, 0, 0};
    MissionAI& ai = levelRoot({task("A", 1, &done[0]), task("B", 2, &done[1]), task("C", 5, &done[2]),
                               task("D", 1, &done[3])},
                              "Level1", false);
    ai.testing = true;
    // Counts from 1, so this means B at index 1. The tap completes B without its two reports and
    // skips A, and after the pause C is current.
    ai.test_task = 2;
    ai.gameObject().SetActive(true);
    frames();
    statementButton->onClick.Invoke();
    EXPECT_EQ(done[0], 0);
    EXPECT_EQ(done[1], 1);
    // The jump goes through the same routine as a normal completion, so the gate is shut during
    // its pause too.
    EXPECT_FALSE(ai.allow);
    run(3.1);
    EXPECT_EQ(statement->text, "C");
    EXPECT_EQ(counter(), (Counter{"0", "5"}));
    EXPECT_EQ(ai.index, 2);
}

// A bad test_task and the index of the task that must complete in its place.
struct OutOfRangeCase {
    int test_task;
    int completedTask;   // from 0
};

class TestTaskOutOfRange : public MissionAITest, public ::testing::WithParamInterface<OutOfRangeCase> {};

TEST_P(TestTaskOutOfRange, IsClampedIntoTheTasksWithOneError) {
    int done[3] = {0, 0, 0};
    MissionAI& ai = levelRoot({task("A", 1, &done[0]), task("B", 1, &done[1]), task("C", 1, &done[2])}, "Level1",
                              false);
    ai.testing = true;
    ai.test_task = GetParam().test_task;
    ai.gameObject().SetActive(true);
    frames();
    statementButton->onClick.Invoke();
    // Checks the other tasks as well, so that completing a neighbour or more than one task fails.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(done[i], i == GetParam().completedTask ? 1 : 0) << "task " << i;
    // ASSERT, because the next line reads the first element.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("test_task " + std::to_string(GetParam().test_task)), std::string::npos)
        << log.errors()[0];
}

// With three tasks, 0 and -3 are raised to task 1 (index 0), while 4 and 99 are lowered to task 3
// (index 2).
INSTANTIATE_TEST_SUITE_P(MissionAI, TestTaskOutOfRange,
                         ::testing::Values(OutOfRangeCase{0, 0}, OutOfRangeCase{-3, 0}, OutOfRangeCase{4, 2},
                                           OutOfRangeCase{99, 2}),
                         [](const auto& info) {
                             // Test names take letters, digits and underscores, so -3 is written
                             // TestTaskMinus3.
                             const int t = info.param.test_task;
                             return t < 0 ? "TestTaskMinus" + std::to_string(-t) : "TestTask" + std::to_string(t);
                         });

TEST_F(MissionAITest, LateMissionDoneReportsAfterItsDelayInGameTime) {
    MissionAI& ai = levelRoot({task("One", 3)});
    frames();
    ai.LateMissionDone(1);
    world.setTimeScale(0);
    // Twice the delay passes here, but none of it is game time, so the one second still has to run
    // in full.
    run(2);
    EXPECT_EQ(ai.count, 0);
    world.setTimeScale(1);
    run(0.9);
    EXPECT_EQ(ai.count, 0);
    // 0.9 + 0.2 = 1.1 s of game time, past the delay of 1 s.
    run(0.2);
    EXPECT_EQ(ai.count, 1);
}

TEST_F(MissionAITest, ResetStartsTheCurrentTaskAgainWithoutTouchingAllow) {
    MissionAI& ai = levelRoot({task("One", 3)});
    frames();
    ai.MissionDone();
    ai.MissionDone();
    ai.ResetMissionAI();
    EXPECT_EQ(counter(), (Counter{"0", "3"}));
    EXPECT_TRUE(ai.allow);
    // Shows that the field was reset along with the display: a count still at 2 would give 3 and
    // complete the task.
    ai.MissionDone();
    EXPECT_EQ(counter(), (Counter{"1", "3"}));
}

TEST_F(MissionAITest, DelayedCallRunsAtOnceOrAfterItsTime) {
    // DelayedCall needs neither a current task nor an open gate, so an empty mission will do.
    MissionAI& ai = levelRoot({});
    frames();
    int calls = 0;
    ai.DelayedCall([&] { ++calls; }, 0);
    // A time of 0 runs the function before DelayedCall returns, so no frame is needed.
    EXPECT_EQ(calls, 1);
    ai.DelayedCall([&] { ++calls; }, 0.5f);
    run(0.4);
    EXPECT_EQ(calls, 1);
    // 0.4 + 0.2 = 0.6 s, past the delay of 0.5 s.
    run(0.2);
    EXPECT_EQ(calls, 2);
}

TEST_F(MissionAITest, InstanceIsTheEngineCreatedLastAndGoesWithItsLevelRoot) {
    MissionAI& first = levelRoot({}, "Level1");
    EXPECT_EQ(MissionAI::instance.get(), &first);
    MissionAI& second = levelRoot({}, "Level2");
    EXPECT_EQ(MissionAI::instance.get(), &second);
    world.DestroyImmediate(second.gameObject());
    // The first mission is still alive, but instance was overwritten in Awake and does not fall
    // back to it.
    EXPECT_FALSE(MissionAI::instance);
}

TEST_F(MissionAITest, WithoutAGameManagerTheMissionCannotStart) {
    world.DestroyImmediate(gm->gameObject());
    MissionAI& ai = levelRoot({task("One", 1)});
    frames();
    // Start uses the GameManager before it opens the gate, so allow keeps its initial false.
    EXPECT_FALSE(ai.allow);
    EXPECT_EQ(log.errors().size(), 1u);
}

}  // namespace
}  // namespace game
