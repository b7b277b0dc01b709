// By-name schedules of a component's own operations: when they fire, what drops them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/reflect/reflect.h"
#include "engine/script/routine.h"
#include "engine/script/scheduler.h"

namespace engine {
namespace {

using Frames = std::vector<std::uint64_t>;

constexpr double kFrame = 1.0 / 60;

// Records the frames its operations run in; Fire can schedule itself again.
class Timer : public Component {
public:
    Frames fires, others;
    int repeats = 0;
    double interval = 0;
    bool throws = false;
    std::vector<std::string>* journal = nullptr;
    std::function<void(Timer&)> onUpdate;

    void Fire() {
        fires.push_back(world().frameCount());
        if (journal) journal->push_back("schedule");
        if (throws) throw std::runtime_error("boom");
        if (repeats > 0) {
            --repeats;
            Schedule("Fire", interval);
        }
    }
    void Other() { others.push_back(world().frameCount()); }
    void Aim(float) {}

    static void reflect(Reflect<Timer>& r) {
        r.op("Fire", &Timer::Fire).op("Other", &Timer::Other).op<float>("Aim", &Timer::Aim);
    }

protected:
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
};

struct ScheduleTest : ::testing::Test {
    World w;
    SceneObject& parent = w.CreateObject("parent");
    SceneObject& obj = w.CreateObject("t", &parent.transform());
    Timer& timer = *obj.AddComponent<Timer>();

    void run(int frames) {
        for (int i = 0; i < frames; ++i) w.frame(kFrame);
    }
};

TEST(ScheduleTiming, FiresInTheFirstFrameAtWhichItsDelayHasPassed) {
    struct Case {
        double delay, timeScale;
        std::uint64_t fires;   // 0: not within 400 frames
    };
    // Scheduled inside Update of frame 10, before the frame's schedules run.
    const Case cases[] = {
        {0, 1, 11},     {-1, 1, 11},   {kFrame, 1, 11}, {0.5, 1, 40}, {2, 1, 130},
        {0.5, 0.5, 70}, {0, 0, 11},    {-1, 0, 11},     {0.1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("delay " + std::to_string(c.delay) + " at time scale " + std::to_string(c.timeScale));
        World w;
        w.setTimeScale(c.timeScale);
        auto& timer = *w.CreateObject("t").AddComponent<Timer>();
        timer.onUpdate = [&](Timer& t) {
            if (w.frameCount() == 10) t.Schedule("Fire", c.delay);
        };
        for (int i = 0; i < 400; ++i) w.frame(kFrame);
        EXPECT_EQ(timer.fires, c.fires ? Frames{c.fires} : Frames{});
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
    EXPECT_EQ(timer.fires, (Frames{140}));
    EXPECT_FALSE(timer.IsScheduled("Fire"));
}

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
        auto& doomed = *w.CreateObject("doomed", &parent.transform()).AddComponent<Timer>();
        auto& survivor = *w.CreateObject("survivor").AddComponent<Timer>();
        doomed.Schedule("Fire", 0.5);
        doomed.Schedule("Other", 0);
        survivor.Schedule("Fire", 0.5);
        c.destroy(w, parent, doomed);
        LogCapture log;
        for (int i = 0; i < 40; ++i) w.frame(kFrame);
        EXPECT_EQ(survivor.fires, (Frames{30}));
        EXPECT_EQ(w.scheduler().scheduleCount(), 0u);
        EXPECT_TRUE(log.errors().empty());
    }
}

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

TEST_F(ScheduleTest, FiredOperationCanScheduleItselfAgain) {
    timer.repeats = 3;
    timer.interval = 0;
    timer.Schedule("Fire", 0);
    run(10);
    EXPECT_EQ(timer.fires, (Frames{1, 2, 3, 4}));

    timer.fires.clear();
    timer.repeats = 2;
    timer.interval = 0.5;
    timer.Schedule("Fire", 0.5);   // after frame 10
    run(120);
    EXPECT_EQ(timer.fires, (Frames{40, 70, 100}));
    EXPECT_FALSE(timer.IsScheduled("Fire"));
}

Routine noteAfter(std::vector<std::string>& j, double t) {
    co_await Seconds(t);
    j.push_back("routine");
}

TEST_F(ScheduleTest, DueRoutinesResumeBeforeDueSchedulesFire) {
    std::vector<std::string> j;
    timer.journal = &j;
    timer.Schedule("Fire", 0.5);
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
    EXPECT_EQ(log.errors(), (std::vector<std::string>{"Timer on /parent/t: Fire: boom"}));
    EXPECT_EQ(other.fires, (Frames{1}));
}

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
    slow.CancelSchedule("Other");
    for (int i = 0; i < 80; ++i) w.frame(kFrame);
    for (Timer* t : timers) ASSERT_EQ(t->fires.size(), 21u);
    EXPECT_EQ(timers[0]->fires.back(), 21u);
    EXPECT_EQ(slow.fires, (Frames{60}));
    EXPECT_TRUE(slow.others.empty());
    EXPECT_EQ(w.scheduler().scheduleCount(), 0u);
}

}  // namespace
}  // namespace engine
