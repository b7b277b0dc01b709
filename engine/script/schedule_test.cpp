// By-name schedules of a component's own operations: when they fire, what drops them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/reflect/reflect.h"
#include "engine/script/routine.h"
#include "engine/script/scheduler.h"

namespace engine {
namespace {

using Frames = std::vector<std::uint64_t>;

// The step of each simulated frame: a delay of 0.1 s is 6 frames, 0.5 s is 30 and 2 s is 120,
// counted from the frame in which the schedule is made.
constexpr double kFrame = 1.0 / 60;

// Records the frames its operations run in; Fire can schedule itself again.
class Timer : public Component {
public:
    Frames fires, others;
    // How many more times Fire schedules itself, so one outside Schedule leads to 1 + repeats
    // calls. With 3 and an interval of 0, scheduled in frame 0, it fires in frames 1, 2, 3 and 4.
    int repeats = 0;
    double interval = 0;
    bool throws = false;
    std::vector<std::string>* journal = nullptr;
    Frames* firesOut = nullptr;   // Fire's frames, kept where the timer's going does not take them
    std::function<void(Timer&)> onUpdate;
    std::function<void(Timer&)> onFire;   // runs inside Fire, before anything else it does

    // The pointer is set while onFire runs. If the timer is destroyed there, this clears the flag
    // on Fire's stack, which stays readable when the members no longer are.
    ~Timer() override {
        if (aliveWhileFiring_) *aliveWhileFiring_ = false;
    }

    // Notes the frame first, then runs the one-time action, then throws or schedules itself again.
    // A call that throws is thus still counted, and an action can set `throws` for the very call
    // it runs in.
    void Fire() {
        fires.push_back(world().frameCount());
        if (firesOut) firesOut->push_back(world().frameCount());
        if (journal) journal->push_back("schedule");
        if (onFire) {
            bool alive = true;
            aliveWhileFiring_ = &alive;
            // The function is moved out of the member before it is called. It then runs once, and
            // a callback that destroys the timer does not destroy the function it is running in.
            std::exchange(onFire, nullptr)(*this);
            if (!alive) return;   // destroyed inside: nothing of it may be touched
            // The flag is a local of this block, so the pointer is cleared before the block ends;
            // otherwise a later destructor would write to a stack variable that is gone.
            aliveWhileFiring_ = nullptr;
        }
        if (throws) throw std::runtime_error("boom");
        if (repeats > 0) {
            // Counted down before scheduling, so the call that finds 0 ends the series.
            --repeats;
            Schedule("Fire", interval);
        }
    }
    void Other() { others.push_back(world().frameCount()); }
    // Registered but takes an argument, which makes it an operation that exists and still cannot
    // be scheduled.
    void Aim(float) {}

    // Schedule finds operations by these names, so the strings used in the tests must match them
    // exactly.
    static void reflect(Reflect<Timer>& r) {
        r.op("Fire", &Timer::Fire).op("Other", &Timer::Other).op<float>("Aim", &Timer::Aim);
    }

protected:
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }

private:
    bool* aliveWhileFiring_ = nullptr;   // cleared by the destructor, so Fire knows it went inside
};

// Operations whose names differ in one byte: at the start, in the middle or at the end,
// at lengths where names are compared in one, two or many words.
constexpr const char* kTwins[] = {
    "a",        "b",         "ab",       "ac",       "abc",      "xbc",      "Pulse",      "Pulsf",
    "PuXse",    "TickTock",  "TickTocc", "TickTocks", "XickTocks", "ScheduleOnce", "SchedXleOnce",
    "ABCDEFGHIJKLMNOP", "ABCDEFGHxJKLMNOP", "ABCDEFGHIJKLMNOQ", "ABCDEFGHIJKLMNOPQ", "XBCDEFGHIJKLMNOPQ",
    "ABCDEFGHIJKLMNOPR", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYz"};
constexpr int kTwinCount = static_cast<int>(std::size(kTwins));

// Each operation notes its index and, once, schedules the one named in `next`.
class Echo : public Component {
public:
    std::vector<int> fired;
    // Index into kTwins of the operation to schedule, or -1 for none. Op resets it to -1 as it
    // reads it, so a single follow-up is scheduled and the series ends.
    int next = -1;

    // One instantiation for each name, so the index in `fired` tells which operation really ran,
    // whatever name was asked for.
    template <int I>
    void Op() {
        fired.push_back(I);
        // From a string of its own, so a comparison that reads past the name shows.
        if (next >= 0) Schedule(std::string(kTwins[std::exchange(next, -1)]), 0);
    }
    static void reflect(Reflect<Echo>& r) {
        // Expands to one r.op call for each index, pairing kTwins[0] with Op<0>, kTwins[1] with
        // Op<1> and so on; a name added to the table is registered without further change.
        [&]<int... I>(std::integer_sequence<int, I...>) {
            (r.op(kTwins[I], &Echo::Op<I>), ...);
        }(std::make_integer_sequence<int, kTwinCount>{});
    }
};

// While "Pulse" fires it schedules "PuXse", a name of the same length. If the comparison in
// takeBack took them for equal, the firing schedule would be reused and "Pulse" would run twice,
// giving {6, 6} where {6, 8} is expected. The pairs also cover names longer than 16 bytes, which
// sameName compares in another way, and names of different length.
TEST(ScheduleWhileFiring, AnOperationSchedulingANameNearlyItsOwnSchedulesThatOne) {
    const std::pair<int, int> cases[] = {{0, 1},   {2, 3},   {4, 5},   {6, 7},   {6, 8},   {9, 10},
                                         {11, 12}, {13, 14}, {15, 16}, {15, 17}, {18, 19}, {18, 20},
                                         {21, 22}, {22, 21}, {1, 0},   {17, 15}};
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(std::string(kTwins[from]) + " schedules " + kTwins[to]);
        World w;
        auto& echo = *w.CreateObject("e").AddComponent<Echo>();
        echo.next = to;
        echo.Schedule(kTwins[from], 0);
        // The first operation fires in frame 1 and the one it schedules in frame 2; the third
        // frame would show a firing too many.
        for (int i = 0; i < 3; ++i) w.frame(kFrame);
        EXPECT_EQ(echo.fired, (std::vector<int>{from, to}));
    }
    // The opposite check: a name equal to the firing one, but held in another string, must match
    // at each length. One component serves for all names, so `fired` is cleared every time.
    World w;
    auto& echo = *w.CreateObject("e").AddComponent<Echo>();
    for (int i = 0; i < kTwinCount; ++i) {
        SCOPED_TRACE(std::string(kTwins[i]) + " schedules itself");
        echo.fired.clear();
        echo.next = i;
        echo.Schedule(kTwins[i], 0);
        for (int f = 0; f < 3; ++f) w.frame(kFrame);
        EXPECT_EQ(echo.fired, (std::vector<int>{i, i}));
    }
}

// The timer sits on /parent/t, the path the expected error lines spell out. The world is declared
// first because the other members are made from it.
struct ScheduleTest : ::testing::Test {
    World w;
    SceneObject& parent = w.CreateObject("parent");
    SceneObject& obj = w.CreateObject("t", &parent.transform());
    Timer& timer = *obj.AddComponent<Timer>();

    void run(int frames) {
        for (int i = 0; i < frames; ++i) w.frame(kFrame);
    }
};

// Each delay is tried from two places. Made in Update of frame 10, a delay of 0.5 s fires in frame
// 40, or in 70 at half speed. Made inside Fire in frame 10, it must give the same frame, although
// a delay of zero or less may then reuse the firing schedule and a longer one may not.
TEST(ScheduleTiming, FiresInTheFirstFrameAtWhichItsDelayHasPassed) {
    struct Case {
        double delay, timeScale;
        std::uint64_t fires;   // 0: not within 400 frames
    };
    // Scheduled in frame 10: inside Update, before the frame's schedules run, or by the
    // operation itself as it fires (firing every frame from frame 8 on).
    const Case cases[] = {
        {0, 1, 11},     {-1, 1, 11},   {kFrame, 1, 11}, {0.5, 1, 40}, {2, 1, 130},
        {0.5, 0.5, 70}, {0, 0, 11},    {-1, 0, 11},     {0.1, 0, 0},
        {std::nan(""), 1, 11},   // a delay that is not a number counts as none
    };
    for (const auto& c : cases)
        for (const bool asItFires : {false, true}) {
            SCOPED_TRACE("delay " + std::to_string(c.delay) + " at time scale " + std::to_string(c.timeScale) +
                         (asItFires ? ", as it fires" : ""));
            World w;
            w.setTimeScale(c.timeScale);
            auto& timer = *w.CreateObject("t").AddComponent<Timer>();
            // Three repeats are used up by the firings in frames 8, 9 and 10. The last of them
            // schedules with the delay under test, and the firing that follows finds 0 and ends
            // the series.
            timer.repeats = asItFires ? 3 : 0;
            timer.onUpdate = [&](Timer& t) {
                if (w.frameCount() == 7 && asItFires) t.Schedule("Fire", 0);
                if (w.frameCount() != 10) return;
                // Update comes before the schedules of the frame, so Fire in frame 10 already uses
                // this interval; the firings in 8 and 9 still used 0.
                if (asItFires) t.interval = c.delay;
                else t.Schedule("Fire", c.delay);
            };
            for (int i = 0; i < 400; ++i) w.frame(kFrame);
            Frames expected = asItFires ? Frames{8, 9, 10} : Frames{};
            // A case that expects no firing leaves the list as it is: empty, or just the run-up of
            // 8, 9 and 10.
            if (c.fires) expected.push_back(c.fires);
            EXPECT_EQ(timer.fires, expected);
        }
}

TEST_F(ScheduleTest, PendingScheduleHoldsWhilePausedAndGoesOnAfter) {
    run(10);
    timer.Schedule("Fire", 0.5);
    w.setTimeScale(0);
    run(100);
    EXPECT_TRUE(timer.fires.empty());
    EXPECT_TRUE(timer.IsScheduled("Fire"));
    w.setTimeScale(1);
    run(40);
    // Scheduled in frame 10 and paused until frame 110, it still needs its full 0.5 s, or 30
    // frames, and so fires in 140.
    EXPECT_EQ(timer.fires, (Frames{140}));
    EXPECT_FALSE(timer.IsScheduled("Fire"));
}

// Unlike routines, which end when their object is deactivated, schedules go on. Fire runs in frame
// 30 and its own repeat in frame 60, so a schedule made while the object is inactive is covered as
// well.
TEST(ScheduleLifetime, KeepsFiringWhileTheComponentIsDisabledOrItsObjectInactive) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& parent, SceneObject& obj, Timer&)> act;
    };
    const Case cases[] = {
        {"component disabled", [](SceneObject&, SceneObject&, Timer& t) { t.setEnabled(false); }},
        {"object inactive", [](SceneObject&, SceneObject& o, Timer&) { o.SetActive(false); }},
        {"parent inactive", [](SceneObject& p, SceneObject&, Timer&) { p.SetActive(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        SceneObject& parent = w.CreateObject("parent");
        SceneObject& obj = w.CreateObject("t", &parent.transform());
        auto& timer = *obj.AddComponent<Timer>();
        timer.repeats = 1;
        timer.interval = 0.5;
        timer.Schedule("Fire", 0.5);
        c.act(parent, obj, timer);
        for (int i = 0; i < 80; ++i) w.frame(kFrame);
        EXPECT_EQ(timer.fires, (Frames{30, 60}));
    }
}

TEST(ScheduleLifetime, DestroyingTheComponentDropsItsSchedules) {
    struct Case {
        const char* name;
        std::function<void(World&, SceneObject& parent, Timer&)> destroy;
    };
    const Case cases[] = {
        {"component at the end of the frame", [](World& w, SceneObject&, Timer& t) { w.Destroy(t); }},
        {"object at the end of the frame", [](World& w, SceneObject&, Timer& t) { w.Destroy(t.gameObject()); }},
        {"component now", [](World& w, SceneObject&, Timer& t) { w.DestroyImmediate(t); }},
        {"parent now", [](World& w, SceneObject& p, Timer&) { w.DestroyImmediate(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        SceneObject& parent = w.CreateObject("parent");
        // A child of "parent", so that destroying the parent has to reach its schedules too.
        auto& doomed = *w.CreateObject("doomed", &parent.transform()).AddComponent<Timer>();
        auto& survivor = *w.CreateObject("survivor").AddComponent<Timer>();
        doomed.Schedule("Fire", 0.5);
        doomed.Schedule("Other", 0);
        // The same operation and delay as the doomed timer's, on another component: dropping must
        // go by owner, not by name or due time.
        survivor.Schedule("Fire", 0.5);
        c.destroy(w, parent, doomed);
        LogCapture log;
        for (int i = 0; i < 40; ++i) w.frame(kFrame);
        EXPECT_EQ(survivor.fires, (Frames{30}));
        // The doomed timer's schedules were dropped and the survivor's has fired in frame 30, so
        // nothing may be left after 40 frames.
        EXPECT_EQ(w.scheduler().scheduleCount(), 0u);
        EXPECT_TRUE(log.errors().empty());
    }
}

// The two cancelled schedules would have been due in frames 6 and 18, both within the 30 frames
// run. The other operation still fires in frame 12, and the other component's Fire in frame 6.
TEST_F(ScheduleTest, CancelDropsEveryPendingScheduleOfThatNameOnly) {
    auto& other = *w.CreateObject("other").AddComponent<Timer>();
    timer.Schedule("Fire", 0.1);
    timer.Schedule("Fire", 0.3);
    timer.Schedule("Other", 0.2);
    other.Schedule("Fire", 0.1);
    timer.CancelSchedule("Fire");
    EXPECT_FALSE(timer.IsScheduled("Fire"));
    EXPECT_TRUE(timer.IsScheduled("Other"));
    EXPECT_TRUE(other.IsScheduled("Fire"));
    run(30);
    EXPECT_TRUE(timer.fires.empty());
    EXPECT_EQ(timer.others, (Frames{12}));
    EXPECT_EQ(other.fires, (Frames{6}));
}

TEST_F(ScheduleTest, SchedulingAnOperationItCannotCallLogsOneError) {
    struct Case {
        const char* op;
    };
    // "Nope" is not registered at all; "Aim" is, but needs a float. Both must be refused when
    // Schedule is called, with the same message and with nothing left pending.
    for (const auto& c : {Case{"Nope"}, Case{"Aim"}}) {
        SCOPED_TRACE(c.op);
        LogCapture log;
        timer.Schedule(c.op, 0);
        EXPECT_EQ(log.errors(), (std::vector<std::string>{"Timer on /parent/t: cannot schedule \"" + std::string(c.op) +
                                                          "\": no such operation without arguments"}));
        EXPECT_FALSE(timer.IsScheduled(c.op));
        EXPECT_EQ(w.scheduler().scheduleCount(), 0u);
    }
}

// The frame count runs on from round to round. The first round ends in frame 10, so the second
// fires in 40, 70 and 100 and ends in 130. The third then fires in 160, after its half second, and
// in 161 and 162 with an interval of 0.
TEST_F(ScheduleTest, FiredOperationCanScheduleItselfAgain) {
    struct Round {
        const char* name;
        int repeats;
        double first, interval;
        int frames;
        Frames fires;
    };
    // One after the other, on the same timer.
    const Round rounds[] = {
        {"every frame", 3, 0, 0, 10, {1, 2, 3, 4}},
        {"every half second, from frame 10", 2, 0.5, 0.5, 120, {40, 70, 100}},
        {"from the time queue, then every frame", 2, 0.5, 0, 40, {160, 161, 162}},
    };
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.name);
        timer.fires.clear();
        timer.repeats = r.repeats;
        timer.interval = r.interval;
        timer.Schedule("Fire", r.first);
        run(r.frames);
        EXPECT_EQ(timer.fires, r.fires);
        // The last firing found no repeats left, so it made no new schedule, and the next round
        // starts with none pending.
        EXPECT_FALSE(timer.IsScheduled("Fire"));
    }
}

// What an operation does to its own schedules while it fires, once.
TEST(ScheduleWhileFiring, AnOperationChangingItsOwnSchedulesAsItFires) {
    struct Case {
        const char* name;
        std::function<void(Timer&)> act;
        Frames fires;                // Fire scheduled once at 0 in frame 0
        std::size_t pendingAfter;    // schedules left after 10 frames
        std::size_t errors;
    };
    const Case cases[] = {
        {"schedules itself again", [](Timer& t) { t.Schedule("Fire", 0); }, {1, 2}, 0, 0},
        {"schedules itself again, then cancels",
         [](Timer& t) {
             // The cancel has to find the schedule made a moment before, even where that is the
             // firing one taken back.
             t.Schedule("Fire", 0);
             t.CancelSchedule("Fire");
         },
         {1}, 0, 0},
        {"cancels, then schedules itself again",
         [](Timer& t) {
             // The cancel comes while the operation is firing and must not keep the next Schedule
             // from working: Fire runs again in frame 2.
             t.CancelSchedule("Fire");
             t.Schedule("Fire", 0);
         },
         {1, 2}, 0, 0},
        {"schedules itself twice", [](Timer& t) { t.Schedule("Fire", 0), t.Schedule("Fire", 0); }, {1, 2, 2}, 0, 0},
        {"schedules itself late, then early",
         [](Timer& t) { t.Schedule("Fire", 0.5), t.Schedule("Fire", 0); }, {1, 2, 31}, 0, 0},
        {"schedules another operation", [](Timer& t) { t.Schedule("Other", 0); }, {1}, 0, 0},
        {"schedules itself for later", [](Timer& t) { t.Schedule("Fire", 100); }, {1}, 1, 0},
        {"schedules itself again and throws",
         [](Timer& t) {
             // The throw comes after the callback has returned, and the schedule made before it
             // must survive. Fire runs again in frame 2 and throws again, since `throws` stays
             // set, which makes two errors.
             t.Schedule("Fire", 0);
             t.throws = true;
         },
         {1, 2}, 0, 2},
        {"throws", [](Timer& t) { t.throws = true; }, {1}, 0, 1},
        {"destroys its component at once", [](Timer& t) { t.world().DestroyImmediate(t); }, {1}, 0, 0},
        {"schedules itself again, then destroys its component at once",
         [](Timer& t) {
             // A schedule made during the firing must go with its component as well; otherwise it
             // would fire in frame 2 on a destroyed timer.
             t.Schedule("Fire", 0);
             t.world().DestroyImmediate(t);
         },
         {1}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        auto& timer = *w.CreateObject("t").AddComponent<Timer>();
        Frames fires;
        // Some cases destroy the timer, so the frames are read from here and not from its own
        // list.
        timer.firesOut = &fires;
        timer.onFire = c.act;
        timer.Schedule("Fire", 0);
        LogCapture log;
        // Long enough for the firing in frame 31 that a delay of 0.5 s from frame 1 leads to, and
        // far short of the 6000 frames that a delay of 100 s needs, which is why that one is still
        // pending.
        for (int i = 0; i < 40; ++i) w.frame(kFrame);
        EXPECT_EQ(fires, c.fires);
        EXPECT_EQ(w.scheduler().scheduleCount(), c.pendingAfter);
        EXPECT_EQ(log.errors().size(), c.errors);
    }
}

// The schedule being fired does not count as pending to the operation it calls: the first look
// sees false and 0. After Schedule the same questions give true and 1.
TEST_F(ScheduleTest, IsScheduledInsideItsOwnFireSeesOnlyWhatIsPending) {
    std::vector<bool> seen;
    std::vector<std::size_t> counts;
    timer.onFire = [&](Timer& t) {
        seen.push_back(t.IsScheduled("Fire"));
        counts.push_back(w.scheduler().scheduleCount());
        t.Schedule("Fire", 0);
        seen.push_back(t.IsScheduled("Fire"));
        counts.push_back(w.scheduler().scheduleCount());
    };
    timer.Schedule("Fire", 0);
    run(1);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_EQ(counts, (std::vector<std::size_t>{0, 1}));
}

Routine noteAfter(std::vector<std::string>& j, double t) {
    co_await Seconds(t);
    j.push_back("routine");
}

TEST_F(ScheduleTest, DueRoutinesResumeBeforeDueSchedulesFire) {
    std::vector<std::string> j;
    timer.journal = &j;
    timer.Schedule("Fire", 0.5);
    // Started after the schedule was made and due in the same frame 30. "routine" still comes
    // first, so the order does not follow from which was set up first.
    timer.StartRoutine(noteAfter(j, 0.5));
    run(30);
    EXPECT_EQ(j, (std::vector<std::string>{"routine", "schedule"}));
}

TEST_F(ScheduleTest, FailingOperationIsLoggedAndTheOthersStillFire) {
    auto& other = *w.CreateObject("other").AddComponent<Timer>();
    timer.throws = true;
    timer.Schedule("Fire", 0);
    other.Schedule("Fire", 0);
    LogCapture log;
    run(2);
    // One line, naming the component's type, its path, the operation and the exception's text. The
    // schedule is used up by the failed call, so the second frame adds no further error.
    EXPECT_EQ(log.errors(), (std::vector<std::string>{"Timer on /parent/t: Fire: boom"}));
    EXPECT_EQ(other.fires, (Frames{1}));
}

// 150 timers firing 21 times each make 3150 firings, with two slower schedules among them. None
// may be lost, doubled or revived while spent entries are cleared away.
TEST(ScheduleVolume, ManySchedulesEachFireOnceThroughCleanups) {
    // Enough dead entries to have the scheduler sweep its list several times.
    World w;
    std::vector<Timer*> timers;
    for (int i = 0; i < 150; ++i) {
        auto* t = w.CreateObject("t" + std::to_string(i)).AddComponent<Timer>();
        t->repeats = 20;
        t->Schedule("Fire", 0);
        timers.push_back(t);
    }
    auto& slow = *w.CreateObject("slow").AddComponent<Timer>();
    slow.Schedule("Fire", 1.0);
    slow.Schedule("Other", 1.0);
    w.frame(kFrame);
    // Cancelled after one frame, when the schedule has left the list of new ones and waits in the
    // time queue with most of its second to go.
    slow.CancelSchedule("Other");
    for (int i = 0; i < 80; ++i) w.frame(kFrame);
    for (Timer* t : timers) ASSERT_EQ(t->fires.size(), 21u);
    // Scheduled in frame 0 and then by itself in each firing, it runs in frames 1 to 21 without a
    // gap.
    EXPECT_EQ(timers[0]->fires.back(), 21u);
    // One second from frame 0 is 60 frames, and 81 have run, so the cancelled "Other", due at the
    // same time, would have shown by now.
    EXPECT_EQ(slow.fires, (Frames{60}));
    EXPECT_TRUE(slow.others.empty());
    EXPECT_EQ(w.scheduler().scheduleCount(), 0u);
}

}  // namespace
}  // namespace engine
