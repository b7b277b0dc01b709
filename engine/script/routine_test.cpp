// Timed routines: when each wait resumes, nesting, errors, and what stops a routine.
#include "engine/script/routine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/script/scheduler.h"

namespace engine {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;
using Journal = std::vector<std::string>;
using Frames = std::vector<std::uint64_t>;

// At 60 frames a second a delay of 0.5 s is 30 frames, so a wait begun in frame 10 at normal speed
// is expected to end in frame 40. The frame numbers in the tests below follow from this step.
constexpr double kFrame = 1.0 / 60;

// Counts destructions, to see that a routine's frame has gone.
struct DtorCounter {
    int* count;
    // A null count is allowed, because countFrames passes one on by default. The tests compare
    // exact numbers, so the counter is built in place from a pointer, with no temporary whose
    // destruction would add one.
    ~DtorCounter() {
        if (count) ++*count;
    }
};

// A component whose per-frame hooks a test fills in.
class Runner : public Component {
public:
    // Empty until a test sets them, hence the checks before the calls: calling an empty
    // std::function throws.
    std::function<void(Runner&)> onUpdate, onLate;

protected:
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (onLate) onLate(*this);
    }
};

// Builds the journal entries, for example "update@2" for what = "update" in frame 2, so one
// comparison checks both order and frame.
std::string at(const std::string& what, const World& w) { return what + "@" + std::to_string(w.frameCount()); }

// Leaves one entry in frames while it waits and two once it has resumed. The first is pushed
// inside StartRoutine, before the wait. The Wait is taken by value and so lives in the coroutine's
// own frame, while the world and the vector are held by reference and must outlast it.
Routine waitOnce(const World& w, Wait wait, Frames& frames) {
    frames.push_back(w.frameCount());
    co_await wait;
    frames.push_back(w.frameCount());
}

// Counts before it waits, so n is 1 as soon as StartRoutine returns and 1 + k after k resumes. It
// has no end of its own: it goes when something stops it or the world goes.
Routine countFrames(int& n, int* dtors = nullptr) {
    DtorCounter d{dtors};
    for (;;) {
        ++n;
        co_await NextFrame();
    }
}

// `what` is taken by value because callers pass a literal: a reference would point to a temporary
// string that is gone by the time the routine resumes and writes its "ends" entry.
Routine note(Journal& j, const World& w, std::string what, Wait wait) {
    j.push_back(at(what + " begins", w));
    co_await wait;
    j.push_back(at(what + " ends", w));
}

// The world comes first because the members after it are built from it in order of declaration.
// The object is a child of "parent", so its path in log lines is /parent/obj, and switching the
// parent off reaches it as well.
struct RoutineTest : ::testing::Test {
    World w;
    SceneObject& parent = w.CreateObject("parent");
    SceneObject& obj = w.CreateObject("obj", &parent.transform());
    Runner& runner = *obj.AddComponent<Runner>();

    // The frame count is 0 before the first call and 1 during the first frame, so what a test does
    // before run() is stamped @0.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) w.frame(kFrame);
    }
};

TEST_F(RoutineTest, BodyRunsUpToItsFirstWaitInsideStartRoutine) {
    Journal j;
    // Frame 0: no frame has run yet, so the "begins" entry can only come from inside StartRoutine
    // itself.
    runner.StartRoutine(note(j, w, "a", NextFrame()));
    EXPECT_EQ(j, (Journal{"a begins@0"}));
    run(1);
    EXPECT_EQ(j, (Journal{"a begins@0", "a ends@1"}));
    // A routine that has run to its end no longer counts as running, without anyone stopping it.
    EXPECT_EQ(w.scheduler().runningCount(), 0u);
}

// Each case starts its routine inside Update of frame 10 and reports the frame it resumed in.
struct WaitCase {
    const char* name;
    // A function rather than a Wait, so that the wait is made in frame 10, next to the start, and
    // not when the table is built.
    std::function<Wait()> wait;
    double timeScale;
    std::uint64_t resumes;   // 0: still waiting after 400 frames
};

// From frame 10, Seconds(0.5) takes 30 frames and ends in 40, and Seconds(3) takes 180 and ends in
// 190. At half speed Seconds(0.5) needs 60 frames and ends in 70, while RealSeconds ignores the
// time scale and still ends in 40. While paused, a positive Seconds never ends, but a zero one
// needs no time to pass and ends in 11.
TEST(RoutineWaits, EachWaitResumesInTheFirstFrameItsConditionHolds) {
    const WaitCase cases[] = {
        {"NextFrame", [] { return NextFrame(); }, 1, 11},
        {"NextFrame while paused", [] { return NextFrame(); }, 0, 11},
        {"Seconds(0)", [] { return Seconds(0); }, 1, 11},
        {"Seconds(0) while paused", [] { return Seconds(0); }, 0, 11},
        {"negative Seconds", [] { return Seconds(-2); }, 1, 11},
        {"one frame of Seconds", [] { return Seconds(kFrame); }, 1, 11},
        {"Seconds(0.5)", [] { return Seconds(0.5); }, 1, 40},
        {"Seconds(3)", [] { return Seconds(3); }, 1, 190},
        {"Seconds(0.5) at half speed", [] { return Seconds(0.5); }, 0.5, 70},
        {"Seconds while paused", [] { return Seconds(0.1); }, 0, 0},
        {"RealSeconds(0.5)", [] { return RealSeconds(0.5); }, 1, 40},
        {"RealSeconds at half speed", [] { return RealSeconds(0.5); }, 0.5, 40},
        {"RealSeconds while paused", [] { return RealSeconds(0.5); }, 0, 40},
        {"Until already true", [] { return Until([] { return true; }); }, 1, 11},
        {"Until never true", [] { return Until([] { return false; }); }, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.setTimeScale(c.timeScale);
        auto& runner = *w.CreateObject("obj").AddComponent<Runner>();
        Frames frames;
        runner.onUpdate = [&](Runner& r) {
            // The equality makes this a single start, although Update runs in each of the 400
            // frames.
            if (w.frameCount() == 10) r.StartRoutine(waitOnce(w, c.wait(), frames));
        };
        // The latest resume expected is frame 190, so a routine still waiting after 400 frames
        // counts as one that does not resume.
        for (int i = 0; i < 400; ++i) w.frame(kFrame);
        // The leading 10 shows that the body began inside Update of that frame. With braces
        // Frames{10} is one element of value 10; with parentheses it would be ten zeros.
        EXPECT_EQ(frames, (c.resumes ? Frames{10, c.resumes} : Frames{10}));
    }
}

// The condition is not tried in frame 10, where the wait begins, though routines still resume
// later in that frame. It is false in frames 11 to 14 and true in 15, which makes five checks.
TEST_F(RoutineTest, UntilIsCheckedOncePerFrameFromTheNextFrameOn) {
    bool open = false;
    int checks = 0;
    Frames frames;
    runner.onUpdate = [&](Runner& r) {
        if (w.frameCount() == 10)
            r.StartRoutine(waitOnce(w, Until([&] { return ++checks, open; }), frames));
        if (w.frameCount() == 15) open = true;   // Update comes before the routines
    };
    run(20);
    EXPECT_EQ(frames, (Frames{10, 15}));
    EXPECT_EQ(checks, 5);   // frames 11 to 15
}

// Its first wait begins during Update and ends in that same frame; the second begins while the end
// of the frame is being handled and so must last a whole frame more.
Routine twoEndsOfFrame(Journal& j, const World& w) {
    co_await EndOfFrame();
    j.push_back(at("first wait", w));
    co_await EndOfFrame();   // begun at the end of a frame: the end of the next one
    j.push_back(at("second wait", w));
}

// Hooks and callbacks mark the phases, and the routines' entries must fall between them. In frame
// 3 "next frame ends" lies between update and late, and "second wait" after render but ahead of
// the EndOfFrame hook.
TEST_F(RoutineTest, RoutinesResumeAfterUpdateAndEndOfFrameWaitsAfterRender) {
    Journal j;
    w.addHook(Phase::Render, [&] { j.push_back(at("render", w)); });
    w.addHook(Phase::EndOfFrame, [&] { j.push_back(at("end hook", w)); });
    runner.onLate = [&](Runner&) { j.push_back(at("late", w)); };
    runner.onUpdate = [&](Runner& r) {
        j.push_back(at("update", w));
        // Both routines start in Update of frame 2. "next frame begins@2" therefore stands right
        // after "update@2", ahead of LateUpdate, while twoEndsOfFrame writes nothing until that
        // frame has rendered.
        if (w.frameCount() == 2) {
            r.StartRoutine(twoEndsOfFrame(j, w));
            r.StartRoutine(note(j, w, "next frame", NextFrame()));
        }
    };
    run(3);
    EXPECT_EQ(j, (Journal{"update@1", "late@1", "render@1", "end hook@1",
                          "update@2", "next frame begins@2", "late@2", "render@2", "first wait@2", "end hook@2",
                          "update@3", "next frame ends@3", "late@3", "render@3", "second wait@3", "end hook@3"}));
}

// The co_return makes this a coroutine though it has no wait. Awaiting it must cost no frame: the
// caller goes on in the frame it was in.
Routine quick(Journal& j) {
    j.push_back("quick");
    co_return;
}

// Adds a second level of nesting: when "inner" ends in a later frame, control has to climb through
// here back to outer.
Routine middle(Journal& j, const World& w) {
    j.push_back(at("middle begins", w));
    co_await note(j, w, "inner", NextFrame());
    j.push_back(at("middle ends", w));
}

// Awaits in turn a routine that waits for time, one that never waits and one that nests another,
// so both the direct and the delayed return to a caller are covered.
Routine outer(Journal& j, const World& w) {
    co_await note(j, w, "first", Seconds(0.5));
    j.push_back(at("after first", w));
    co_await quick(j);
    j.push_back(at("after quick", w));
    co_await middle(j, w);
    j.push_back(at("after middle", w));
}

// "first" starts in frame 0 and its 0.5 s end in frame 30. Everything up to "inner begins" then
// follows within frame 30. One frame later inner, middle and outer finish one after the other, all
// in frame 31, so returning through a level costs no frame.
TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEndThenGoesOn) {
    Journal j;
    runner.StartRoutine(outer(j, w));
    run(40);
    EXPECT_EQ(j, (Journal{"first begins@0", "first ends@30", "after first@30", "quick", "after quick@30",
                          "middle begins@30", "inner begins@30", "inner ends@31", "middle ends@31",
                          "after middle@31"}));
    EXPECT_EQ(w.scheduler().runningCount(), 0u);
}

// The co_await after the throw is never reached, but it makes the function a coroutine. The
// counter is built before the throw, so dtors shows that the locals were unwound.
Routine throwAtOnce(int& after, int& dtors) {
    DtorCounter d{&dtors};
    throw std::runtime_error("boom");
    co_await NextFrame();
    ++after;
}

// Without the co_return this would be a plain function, and the exception would leave the call
// itself before there was a Routine to hand to StartRoutine.
Routine throwNow() {
    throw std::runtime_error("boom");
    co_return;
}

Routine throwLater() {
    co_await NextFrame();
    throw std::runtime_error("boom");
}

// Takes a function that makes the nested routine, so that it is created inside this body. The
// nested exception comes out of the co_await, which skips ++after and destroys d on the way.
Routine guardedCall(std::function<Routine()> inner, int& after, int& dtors) {
    DtorCounter d{&dtors};
    co_await inner();
    ++after;
}

// Here the throw comes from the predicate when the wait is checked, not from a statement in the
// body. The body must still not go on, and its locals must still be destroyed.
Routine waitOn(std::function<bool()> pred, int& after, int& dtors) {
    DtorCounter d{&dtors};
    co_await Until(std::move(pred));
    ++after;
}

// A second routine on the same component runs beside the failing one. Its count and the running
// count show that one routine's failure leaves its neighbour alone.
TEST(RoutineErrors, AnExceptionIsLoggedOnceAndEndsOnlyItsRoutine) {
    struct Case {
        const char* name;
        std::function<Routine(int& after, int& dtors)> make;
        // The text expected right after the object's path. A throwing condition has its own
        // wording; an exception from a body, nested or not, is reported against the routine that
        // was started.
        const char* op;
    };
    const Case cases[] = {
        {"thrown before the first wait", [](int& a, int& d) { return throwAtOnce(a, d); }, "routine started in "},
        {"thrown by a nested routine after a wait",
         [](int& a, int& d) { return guardedCall(throwLater, a, d); }, "routine started in "},
        {"thrown by a nested routine before its wait",
         [](int& a, int& d) { return guardedCall(throwNow, a, d); }, "routine started in "},
        {"thrown by a wait condition",
         [](int& a, int& d) { return waitOn([]() -> bool { throw std::runtime_error("boom"); }, a, d); },
         "routine wait condition"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        auto& runner = *w.CreateObject("obj").AddComponent<Runner>();
        int others = 0, after = 0, dtors = 0;
        runner.StartRoutine(countFrames(others));
        // Has to exist before the failing start, since in some cases the error is logged inside
        // StartRoutine already.
        LogCapture log;
        runner.StartRoutine(c.make(after, dtors));
        for (int i = 0; i < 3; ++i) w.frame(kFrame);
        // An assert and not an expect, because the next checks index errors()[0].
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_THAT(log.errors()[0], StartsWith(std::string("Runner on /obj: ") + c.op));
        EXPECT_THAT(log.errors()[0], EndsWith(": boom"));
        EXPECT_EQ(after, 0);   // the caller does not go on past the failed wait
        EXPECT_EQ(dtors, 1);
        // One step in StartRoutine and one resume in each of the three frames make 4.
        EXPECT_EQ(others, 4);   // the other routine keeps resuming
        EXPECT_EQ(w.scheduler().runningCount(), 1u);
    }
}

TEST_F(RoutineTest, ErrorLineNamesWhereTheRoutineWasStarted) {
    LogCapture log;
    runner.StartRoutine(throwNow());
    ASSERT_EQ(log.errors().size(), 1u);
    // gtest puts the body of a TEST_F in a member function called TestBody, so that is the
    // function that called StartRoutine.
    EXPECT_THAT(log.errors()[0], ::testing::HasSubstr("TestBody"));
}

// What happens to a counting routine after `act`; `resumes` is how often it still resumes.
struct StopCase {
    const char* name;
    std::function<void(World&, SceneObject& parent, SceneObject& obj, Runner&)> act;
    int resumes;
    // Whether the coroutine's frame is expected to be destroyed; it decides both the destructor
    // count and the running count below.
    bool localsGone;
};

TEST(RoutineStops, DeactivatingOrDestroyingStopsRoutinesDisablingDoesNot) {
    const StopCase cases[] = {
        {"object deactivated", [](World&, SceneObject&, SceneObject& o, Runner&) { o.SetActive(false); }, 0, true},
        {"parent deactivated", [](World&, SceneObject& p, SceneObject&, Runner&) { p.SetActive(false); }, 0, true},
        {"object deactivated and activated again",
         [](World&, SceneObject&, SceneObject& o, Runner&) {
             // No frame runs between the two calls, so the routine must be stopped inside
             // SetActive(false). A check made at the next resume would find the object active
             // again and miss it.
             o.SetActive(false);
             o.SetActive(true);
         },
         0, true},
        {"parent deactivated, activated next frame",
         [](World& w, SceneObject& p, SceneObject&, Runner&) {
             // A whole frame passes while the parent is off. Switching it on again must not revive
             // a routine that was stopped before.
             p.SetActive(false);
             w.frame(kFrame);
             p.SetActive(true);
         },
         0, true},
        {"object destroyed at the end of the frame",   // still resumes in that frame
         [](World& w, SceneObject&, SceneObject& o, Runner&) { w.Destroy(o); }, 1, true},
        {"component destroyed at the end of the frame",
         [](World& w, SceneObject&, SceneObject&, Runner& r) { w.Destroy(r); }, 1, true},
        {"object destroyed now", [](World& w, SceneObject&, SceneObject& o, Runner&) { w.DestroyImmediate(o); }, 0,
         true},
        {"component destroyed now", [](World& w, SceneObject&, SceneObject&, Runner& r) { w.DestroyImmediate(r); },
         0, true},
        {"component disabled", [](World&, SceneObject&, SceneObject&, Runner& r) { r.setEnabled(false); }, 5, false},
        {"component disabled and enabled again",
         [](World&, SceneObject&, SceneObject&, Runner& r) {
             r.setEnabled(false);
             r.setEnabled(true);
         },
         5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        SceneObject& parent = w.CreateObject("parent");
        SceneObject& obj = w.CreateObject("obj", &parent.transform());
        auto& runner = *obj.AddComponent<Runner>();
        int n = 0, dtors = 0;
        runner.StartRoutine(countFrames(n, &dtors));
        w.frame(kFrame);
        w.frame(kFrame);
        // One step in StartRoutine plus two resumes; the expectations below count on from this 3.
        ASSERT_EQ(n, 3);
        c.act(w, parent, obj, runner);
        for (int i = 0; i < 5; ++i) w.frame(kFrame);
        // Destroying at the end of the frame leaves one more resume, so n ends at 4; disabling the
        // component leaves all five, so it ends at 8.
        EXPECT_EQ(n, 3 + c.resumes);
        EXPECT_EQ(dtors, c.localsGone ? 1 : 0);
        EXPECT_EQ(w.scheduler().runningCount(), c.localsGone ? 0u : 1u);
    }
}

// Cleanup code that starts a routine as its component goes.
class LastWords : public Component {
public:
    // Points to a count in the test, which can still be read once the component has gone. It must
    // be set before the component is destroyed, because OnDestroy dereferences it.
    int* steps = nullptr;

protected:
    void OnDestroy() override { StartRoutine(countFrames(*steps)); }
};

// A component that goes alone still runs the steps up to the first wait inside OnDestroy;
// an object that goes is already inactive then, so its routine does not start at all.
TEST(RoutineStops, RoutineStartedInOnDestroyNeverResumes) {
    struct Case {
        const char* name;
        std::function<void(World&, LastWords&)> destroy;
        int steps;
    };
    const Case cases[] = {
        {"component now", [](World& w, LastWords& c) { w.DestroyImmediate(c); }, 1},
        {"component at the end of the frame", [](World& w, LastWords& c) { w.Destroy(c); }, 1},
        {"object now", [](World& w, LastWords& c) { w.DestroyImmediate(c.gameObject()); }, 0},
        {"object at the end of the frame", [](World& w, LastWords& c) { w.Destroy(c.gameObject()); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        LogCapture log;
        auto& doomed = *w.CreateObject("obj").AddComponent<LastWords>();
        int steps = 0;
        doomed.steps = &steps;
        c.destroy(w, doomed);
        // Delayed destruction happens in the first of these frames. The other two would give a
        // wrongly kept routine the chance to resume and raise the count above 1.
        for (int i = 0; i < 3; ++i) w.frame(kFrame);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(w.scheduler().runningCount(), 0u);
        // The object cases expect no steps and one error, from the refused start; the component
        // cases expect one step and no error.
        EXPECT_EQ(log.errors().size(), c.steps ? 0u : 1u);
    }
}

// Started where its object is inactive, a routine does not run, not even its first steps,
// and nothing of it is left to resume once the object comes back.
TEST_F(RoutineTest, RoutineStartedOnAnInactiveObjectDoesNotRun) {
    struct Case {
        const char* name;
        std::function<void(RoutineTest&)> off, on;
    };
    const Case cases[] = {
        {"its object off", [](RoutineTest& t) { t.obj.SetActive(false); }, [](RoutineTest& t) { t.obj.SetActive(true); }},
        {"its parent off", [](RoutineTest& t) { t.parent.SetActive(false); },
         [](RoutineTest& t) { t.parent.SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        int n = 0;
        c.off(*this);
        // The id returned for a refused start tests as false, so a caller can tell that nothing
        // was started.
        EXPECT_FALSE(runner.StartRoutine(countFrames(n)));
        EXPECT_EQ(n, 0);
        c.on(*this);
        run(3);
        // Three active frames have passed. A start that had been put off, and not refused, would
        // show here as a count above 0.
        EXPECT_EQ(n, 0);
        EXPECT_EQ(w.scheduler().runningCount(), 0u);
        EXPECT_EQ(log.errors(), (std::vector<std::string>{
                                    "Runner on /parent/obj: StartRoutine: the object is inactive, so the routine does not run"}));
    }
    int n = 0;
    runner.StartRoutine(countFrames(n));   // active again: it runs
    EXPECT_EQ(n, 1);
}

// Switches its object off while its own body is on the stack. The coroutine's frame cannot be
// destroyed under running code, so the stop takes effect once the body suspends.
Routine switchOwnObjectOff(Component& c, int& before, int& after, int& dtors) {
    DtorCounter d{&dtors};
    co_await NextFrame();
    c.gameObject().SetActive(false);
    ++before;   // the routine goes on up to its next wait
    co_await NextFrame();
    ++after;
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    LogCapture log;
    int before = 0, after = 0, dtors = 0;
    runner.StartRoutine(switchOwnObjectOff(runner, before, after, dtors));
    run(1);
    EXPECT_EQ(before, 1);
    // Already 1 within frame 1: the locals go when the routine reaches its second wait, not when
    // that wait would have ended.
    EXPECT_EQ(dtors, 1);
    obj.SetActive(true);
    run(3);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(w.scheduler().runningCount(), 0u);
}

// `self` is a reference because the id does not exist yet when the routine is created. The first
// wait puts off reading it until the caller has stored it.
Routine stopSelf(Component& c, const RoutineId& self, int& before, int& after) {
    co_await NextFrame();
    c.StopRoutine(self);
    ++before;
    co_await NextFrame();
    ++after;
}

TEST_F(RoutineTest, RoutineThatStopsItselfEndsAtItsNextWait) {
    int before = 0, after = 0;
    RoutineId id;
    // The body runs to its first wait before the assignment to id. The routine reads id in frame
    // 1, by which time it holds the routine's own id.
    id = runner.StartRoutine(stopSelf(runner, id, before, after));
    run(3);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(w.scheduler().runningCount(), 0u);
}

TEST_F(RoutineTest, StopRoutineStopsOnlyThatRoutine) {
    int a = 0, b = 0, dtorsA = 0;
    RoutineId ida = runner.StartRoutine(countFrames(a, &dtorsA));
    runner.StartRoutine(countFrames(b));
    run(1);
    runner.StopRoutine(ida);
    EXPECT_EQ(dtorsA, 1);   // at once, not at its next resume
    run(2);
    // a has one step at its start and one in frame 1. b gains two more in the frames after the
    // stop, which gives 4.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
}

TEST_F(RoutineTest, StaleIdDoesNotStopTheRoutineThatReusedItsSlot) {
    Frames frames;
    RoutineId done = runner.StartRoutine(waitOnce(w, NextFrame(), frames));
    run(1);
    ASSERT_EQ(frames.size(), 2u);
    int n = 0;
    RoutineId reused = runner.StartRoutine(countFrames(n));
    // Makes sure the case is really met: with the same slot in both ids, StopRoutine has to tell
    // them apart by something other than the slot.
    ASSERT_EQ(reused.slot, done.slot);
    runner.StopRoutine(done);
    run(2);
    // One step at the start and two resumes; had the old id stopped the new routine, n would still
    // be 1.
    EXPECT_EQ(n, 3);
}

// Resumes ahead of its victim, stops it and at once starts another, which must not inherit the
// resume the victim still had coming in that frame.
Routine stopThenStart(Component& c, const RoutineId& victim, int& started) {
    co_await NextFrame();
    c.StopRoutine(victim);
    c.StartRoutine(countFrames(started));   // likely in the stopped routine's slot and memory
    for (;;) co_await NextFrame();
}

// The stopped routine was still to resume in the same frame, after the one stopping it.
TEST_F(RoutineTest, RoutineStoppedLaterInTheSameFrameDoesNotResumeNorDoesItsSuccessor) {
    int victimSteps = 0, victimDtors = 0, started = 0;
    RoutineId victim;
    // The order of the starts matters: this one resumes first, while the victim is still waiting
    // for its turn in frame 1. `victim` is filled in by the next statement, before any frame runs.
    runner.StartRoutine(stopThenStart(runner, victim, started));
    victim = runner.StartRoutine(countFrames(victimSteps, &victimDtors));
    run(1);
    EXPECT_EQ(victimSteps, 1);
    EXPECT_EQ(victimDtors, 1);
    EXPECT_EQ(started, 1);   // its steps up to its first wait, not a resume in the same frame
    run(3);
    // One step in frame 1 and one resume in each of three more frames. It and stopThenStart are
    // the two still running.
    EXPECT_EQ(started, 4);
    EXPECT_EQ(victimSteps, 1);
    EXPECT_EQ(w.scheduler().runningCount(), 2u);
}

// Stops its target before its own first wait, that is, inside StartRoutine and so while the
// routine that called StartRoutine is still on the stack.
Routine stopper(Component& c, const RoutineId& target) {
    c.StopRoutine(target);
    for (;;) co_await NextFrame();
}

// Writes to the journal as it is destroyed, which places the end of the routine's locals among the
// other entries.
struct NoteGone {
    Journal& j;
    ~NoteGone() { j.push_back("locals gone"); }
};

Routine startStopper(Component& c, const RoutineId& self, Journal& j) {
    NoteGone gone{j};
    co_await NextFrame();
    c.StartRoutine(stopper(c, self));
    j.push_back("after start");   // the routine that stopped this one has suspended, this one still runs
    co_await NextFrame();
    j.push_back("after its next wait");
}

TEST_F(RoutineTest, RoutineStoppedByOneItStartedEndsAtItsOwnNextWait) {
    Journal j;
    RoutineId id;
    id = runner.StartRoutine(startStopper(runner, id, j));
    run(3);
    // "locals gone" comes after "after start", so the locals outlived the stop until the routine
    // suspended. The entry after its next wait is missing because that wait never ends.
    EXPECT_EQ(j, (Journal{"after start", "locals gone"}));
    EXPECT_EQ(w.scheduler().runningCount(), 1u);   // the stopper goes on
}

// Two coroutine frames share one count: d here and the counter inside countFrames. Stopping the
// chain must therefore add 2; a count of 1 would mean that one frame was left behind.
Routine nestedLocals(int& dtors) {
    DtorCounter d{&dtors};
    int n = 0;
    co_await countFrames(n, &dtors);
}

TEST(RoutineStops, StoppingDestroysTheLocalsOfTheWholeChain) {
    struct Case {
        const char* name;
        std::function<void(Runner&, RoutineId)> stop;
    };
    const Case cases[] = {
        {"StopRoutine", [](Runner& r, RoutineId id) { r.StopRoutine(id); }},
        {"StopAllRoutines", [](Runner& r, RoutineId) { r.StopAllRoutines(); }},
        {"deactivation", [](Runner& r, RoutineId) { r.gameObject().SetActive(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        auto& runner = *w.CreateObject("obj").AddComponent<Runner>();
        int dtors = 0;
        RoutineId id = runner.StartRoutine(nestedLocals(dtors));
        w.frame(kFrame);
        ASSERT_EQ(dtors, 0);
        c.stop(runner, id);
        // No frame has run since the stop, so both levels must have been destroyed inside the
        // call.
        EXPECT_EQ(dtors, 2);
    }
}

Routine spawnMany(Component& c, int count, Frames& frames, const World& w) {
    co_await NextFrame();
    // Enough starts to move the scheduler's records while this routine runs.
    for (int i = 0; i < count; ++i) c.StartRoutine(waitOnce(w, NextFrame(), frames));
    co_await NextFrame();
    // The added 1000 sets the spawner's own entry apart from those of the routines it started:
    // 1002 means that it resumed in frame 2.
    frames.push_back(1000 + w.frameCount());
}

// The spawner resumes in frame 1 and starts 100 routines, each noting frame 1 at once. They must
// resume in frame 2 and not later in frame 1. With the spawner's 1002 that makes 201 entries.
TEST_F(RoutineTest, RoutinesStartedByARoutineWaitForTheNextFrame) {
    Frames frames;
    runner.StartRoutine(spawnMany(runner, 100, frames, w));
    run(3);
    Frames expected;
    for (int i = 0; i < 100; ++i) expected.push_back(1);
    for (int i = 0; i < 100; ++i) expected.push_back(2);
    expected.push_back(1002);
    // Sorted because the test is about which frames the entries carry, not the order of the
    // routines within a frame.
    std::sort(frames.begin(), frames.end());
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(w.scheduler().runningCount(), 0u);
}

}  // namespace
}  // namespace engine
