// The tutorial's steps in order (look, joystick demonstration, Enter, Exit, zoom) and its
// completion by the mission's first counted report.
#include "game/mission/tutorial.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/mission/mission_test_fixture.h"

namespace game {
namespace {

// Runs the tutorial with a hand, three buttons and a counter on each of its action lists. Some
// tests start at the look step, others call a later step directly to skip the waiting before it.
// Button presses are simulated by invoking onClick, and time passes only through the fixture's
// frames. The last two tests add a level root, since completion is triggered by mission reports
// rather than by the steps themselves.
class TutorialTest : public testing::MissionFixture {
protected:
    engine::Input& input = world.service<engine::Input>();
    Tutorial* tutorial = nullptr;
    engine::RectTransform* hand = nullptr;
    engine::Button* enter = nullptr;
    engine::Button* exit = nullptr;
    engine::Button* zoom = nullptr;
    // How often each step's action list ran.
    int started = 0, movement = 0, movementDone = 0, entered = 0, exited = 0, zoomed = 0, completed = 0;

    TutorialTest() {
        engine::SceneObject& o = world.CreateObject("Tutorial");
        // Inactive until the references and listeners are in place; the OnStart counter must be
        // attached before the tutorial's first frame.
        o.SetActive(false);
        tutorial = o.AddComponent<Tutorial>();
        hand = world.CreateObject("Hand").AddComponent<engine::RectTransform>();
        hand->anchoredPosition = {100, 100};
        enter = button("Enter");
        exit = button("Exit");
        zoom = button("Zoom");
        tutorial->JoyStickHand = hand;
        tutorial->Enter = enter;
        tutorial->Exit = exit;
        tutorial->btnzoom = zoom;
        count(tutorial->OnStart, started);
        count(tutorial->OnMovement, movement);
        count(tutorial->OnMovementComplete, movementDone);
        count(tutorial->OnVehicleEnter, entered);
        count(tutorial->OnVehicleExit, exited);
        count(tutorial->OnZoom, zoomed);
        count(tutorial->OnTutorialComplete, completed);
        o.SetActive(true);
    }

    engine::Button* button(const std::string& name) {
        engine::SceneObject& o = world.CreateObject(name);
        // The image lets the zoom test show that only the Button component is removed.
        o.AddComponent<engine::Image>();
        return o.AddComponent<engine::Button>();
    }
    // Hides the fixture's own count, which counts log lines. The listener keeps a reference to n,
    // so the counters are members and not locals.
    static void count(engine::ActionList& list, int& n) {
        list.AddListener([&n] { ++n; });
    }
    void look(float x, float y) {
        input.setAxis("Mouse X", x);
        input.setAxis("Mouse Y", y);
    }
};

TEST_F(TutorialTest, LookInputOfThirtyPerFrameStartsTheMovementStepOnTheFifthFrame) {
    // Each frame adds |20| + |-10| = 30. The sum passes delta = 100 on the fourth frame, but
    // Update compares before it adds, so the step ends on the fifth, which adds nothing.
    look(20, -10);
    const float expected[] = {30, 60, 90, 120};
    for (float e : expected) {
        frames();
        EXPECT_FLOAT_EQ(tutorial->input_delta, e);
        EXPECT_EQ(movement, 0);
    }
    frames();
    EXPECT_EQ(movement, 1);
    EXPECT_FLOAT_EQ(tutorial->input_delta, 120);
    frames(10);
    EXPECT_EQ(movement, 1) << "the look step is over for good";
    EXPECT_FLOAT_EQ(tutorial->input_delta, 120);
    EXPECT_EQ(started, 1);
}

TEST_F(TutorialTest, HandPlaysThreeTimesFromWhereItWasThenArmsEnter) {
    // Called directly to skip the look step; no look input is set, so Update does not start a
    // second demonstration.
    tutorial->Movement();
    run(1);
    const glm::vec2 midway = hand->anchoredPosition;
    EXPECT_GT(midway.x, 100);
    EXPECT_LT(midway.x, 500);
    run(1.5);
    // At 2.5 s the second play is 0.5 s old, while midway was taken 1 s into the first.
    EXPECT_LT(hand->anchoredPosition.x, midway.x) << "the second play starts again from (100, 100)";
    // This reaches 5.9 s, just short of three plays of 2 s; the next run passes 6 s.
    run(3.4);
    EXPECT_EQ(movementDone, 0);
    EXPECT_EQ(enter->onClick.listenerCount(), 0u);
    run(0.2);
    EXPECT_EQ(movementDone, 1);
    EXPECT_EQ(hand->anchoredPosition, glm::vec2(500, 400));
    EXPECT_EQ(enter->onClick.listenerCount(), 1u);
}

TEST_F(TutorialTest, EnterBeforeTheDemonstrationEndsDoesNothingAfterItOnce) {
    tutorial->Movement();
    run(3);
    // Enter has no tutorial listener until MovementCompleted adds one, so this press is lost and
    // not remembered.
    enter->onClick.Invoke();
    EXPECT_EQ(entered, 0);
    run(3.2);
    ASSERT_EQ(movementDone, 1);
    int otherListener = 0;
    enter->onClick.AddListener([&] { ++otherListener; });
    enter->onClick.Invoke();
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(otherListener, 1) << "the button's other listeners run as well";
    // VehicleEnter removed its own listener by id on the first press, so this one reaches only the
    // other listener.
    enter->onClick.Invoke();
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(exit->onClick.listenerCount(), 1u);
}

TEST_F(TutorialTest, ExitThenZoomTwoSecondsLaterTakesTheZoomButtonsButtonAway) {
    tutorial->MovementCompleted();
    enter->onClick.Invoke();
    exit->onClick.Invoke();
    EXPECT_EQ(exited, 1);
    exit->onClick.Invoke();
    EXPECT_EQ(exited, 1);
    // Taken while the button exists: the zoom step destroys that component, so the zoom pointer
    // must not be used afterwards.
    engine::SceneObject& zoomObject = zoom->gameObject();
    run(1.9);
    EXPECT_EQ(zoomed, 0);
    EXPECT_NE(zoomObject.GetComponent<engine::Button>(), nullptr);
    run(0.2);
    EXPECT_EQ(zoomed, 1);
    EXPECT_EQ(zoomObject.GetComponent<engine::Button>(), nullptr);
    EXPECT_NE(zoomObject.GetComponent<engine::Image>(), nullptr) << "the object and its image stay";
    EXPECT_TRUE(zoomObject.activeSelf());
}

// A step armed twice (the demonstration's end and a binding in the scene, say) still runs
// once: later presses run nothing and arm nothing more.
TEST_F(TutorialTest, StepsArmedTwiceStayOneShot) {
    tutorial->MovementCompleted();
    // The second call removes the listener stored by the first before adding its own, which leaves
    // one.
    tutorial->MovementCompleted();
    EXPECT_EQ(enter->onClick.listenerCount(), 1u);
    for (int press = 0; press < 3; ++press) enter->onClick.Invoke();
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(enter->onClick.listenerCount(), 0u);
    // A direct call is not one-shot, so entered rises to 2, but Exit's earlier listener is
    // replaced rather than joined by another.
    tutorial->VehicleEnter();   // bound from the scene as well: Exit armed a second time
    EXPECT_EQ(entered, 2);
    EXPECT_EQ(exit->onClick.listenerCount(), 1u);
    for (int press = 0; press < 3; ++press) exit->onClick.Invoke();
    EXPECT_EQ(exited, 1);
    EXPECT_EQ(exit->onClick.listenerCount(), 0u);
    run(2.1);
    EXPECT_EQ(zoomed, 1);
}

TEST_F(TutorialTest, ZoomDelayWaitsWhileThePauseLasts) {
    frames();   // the level's first frame sets the time scale to 1
    tutorial->VehicleExit();
    world.setTimeScale(0);
    // Frames go on for 3 s, but at time scale 0 no game time passes, so the whole 2 s delay is
    // still to come.
    run(3);
    EXPECT_EQ(zoomed, 0);
    world.setTimeScale(1);
    run(2.1);
    EXPECT_EQ(zoomed, 1);
}

TEST_F(TutorialTest, FirstCountedReportCompletesItAndLaterStepsStillRun) {
    int flushes = 0;
    store.onFlush = [&] { ++flushes; };
    // Three reports are needed so that the two counted below leave the task open and no pause
    // begins.
    MissionAI& ai = levelRoot({task("One", 3)}, "Level1", false);
    ai.MissionDone();   // before the mission starts: dropped, so it does not reach the tutorial
    ai.gameObject().SetActive(true);
    frames();
    tutorial->MovementCompleted();
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tutorial::Instance.get(), tutorial);

    ai.MissionDone();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(store.getInt("Tutorial"), 1);
    EXPECT_EQ(flushes, 0) << "stored without a flush";
    EXPECT_FALSE(Tutorial::Instance);

    // Completion has cleared Instance, so this report still counts for the mission but finds no
    // tutorial to complete.
    ai.MissionDone();
    EXPECT_EQ(completed, 1) << "only a registered tutorial is told";
    enter->onClick.Invoke();
    EXPECT_EQ(entered, 1) << "completing does not disarm the steps";
    // The callback refers to the local flushes, and the store outlives this test body, so it is
    // detached here.
    store.onFlush = nullptr;
}

TEST_F(TutorialTest, DroppedReportInThePauseDoesNotCompleteIt) {
    MissionAI& ai = levelRoot({task("One", 1), task("Two", 1)}, "Level1", false);
    ai.gameObject().SetActive(true);
    frames();
    // Unregistered for the first report, which is counted and would complete the tutorial;
    // registered again afterwards, so that only the dropped report could reach it.
    Tutorial::Instance = nullptr;
    ai.MissionDone();   // completes task one and starts the pause
    Tutorial::Instance = tutorial;
    ai.MissionDone();
    EXPECT_EQ(completed, 0);
}

}  // namespace
}  // namespace game
