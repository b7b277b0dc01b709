// game/mission/mission_ai.cpp
#include "game/mission/mission_ai.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "game/mission/game_manager.h"
#include "game/mission/hud_marker_drawing.h"
#include "game/mission/tutorial.h"

namespace game {

namespace {
// Walks a level through its tasks. Start shows the first task and opens the allow gate; while it
// is open, MissionDone raises count, and a full count starts TaskCompleted, which shuts the gate,
// runs the completion actions, waits and puts up the next task. index and count hold the position,
// and the shut gate keeps reports made in the pause from counting for either task. OnClickStart
// can enter the same routine early when testing is set.
constexpr double kPauseAfterTask = 3;   // seconds of game time between tasks
}

void MissionAI::reflect(engine::Reflect<MissionAI>& r) {
    r.field("onLevelStart", &MissionAI::onLevelStart)
     .field("onLevelStart_onClick", &MissionAI::onLevelStart_onClick)
     .field("objective", &MissionAI::objective)
     .field("count", &MissionAI::count)
     .field("index", &MissionAI::index)
     .field("testing", &MissionAI::testing)
     .field("test_task", &MissionAI::test_task)
     .field("allow", &MissionAI::allow)
     .op("MissionDone", &MissionAI::MissionDone)
     .op("LateMissionDone", &MissionAI::LateMissionDone)
     .op("ResetMissionAI", &MissionAI::ResetMissionAI)
     .op("OnClickStart", &MissionAI::OnClickStart);
}

void MissionAI::Awake() { instance = this; }

void MissionAI::Start() {
    onLevelStart.Invoke();
    count = 0;
    index = 0;
    GameManager& gm = *GameManager::instance;
    gm.Percentage(0, 10);
    if (objective.empty()) return;   // every report is dropped; the counter keeps 0 and 10

    Objective& first = objective.front();
    if (!first.Statement.empty()) {
        gm.SetStatement(first.Statement);
        gm.ShowMissionStatement();
    }
    if (engine::Button* button = gm.statementButton()) {
        // The lambda holds a Ref, so a tap after this mission is destroyed does nothing.
        button->onClick.AddListener(*this, "OnClickStart", [self = engine::Ref<MissionAI>(this)] {
            if (self) self->OnClickStart();
        });
    } else {
        engine::log().error("MissionAI on " + gameObject().path() +
                            ": the GameManager's pnMission has no Button, so the first tap cannot reach the mission");
    }
    gm.Percentage(0, first.count);
    allow = true;   // reports count from here on, before the first tap
    first.onTaskStart.Invoke();
}

void MissionAI::OnClickStart() {
    onLevelStart_onClick.Invoke();
    if (GameManager::instance)
        if (engine::Button* button = GameManager::instance->statementButton()) button->onClick.RemoveAllListeners();
    setHudMarkerDrawing(true);
    if (!testing) return;

    // A test_task outside the list is clamped into it, so the jump never reads past the tasks.
    const int tasks = static_cast<int>(objective.size());
    if (tasks == 0) {
        engine::log().error("MissionAI on " + gameObject().path() + ": test_task " + std::to_string(test_task) +
                            " has no task to jump to: the mission has none");
        return;
    }
    // With 4 tasks, 0 becomes 1 and 99 becomes 4, which gives index 0 and index 3 below.
    const int task = std::clamp(test_task, 1, tasks);
    if (task != test_task)
        engine::log().error("MissionAI on " + gameObject().path() + ": test_task " + std::to_string(test_task) +
                            " is outside 1.." + std::to_string(tasks) + "; jumping after task " + std::to_string(task));
    index = task - 1;
    StartRoutine(TaskCompleted());
}

void MissionAI::MissionDone() {
    engine::log().info("MissionDone");
    if (!allow) return;
    const Objective* task = currentTask();
    if (!task) return;
    ++count;
    GameManager::instance->Percentage(count, task->count);
    // The routine runs to its first co_await within this call, so the actions have run and allow
    // is false on return. A later report can exceed the count, hence >=.
    if (count >= task->count) StartRoutine(TaskCompleted());
    if (Tutorial::Instance) Tutorial::Instance->TutorialComplete();
}

// allow is checked when the report falls due, so one that lands in a pause is dropped.
void MissionAI::LateMissionDone(float time) { Schedule("MissionDone", time); }

void MissionAI::ResetMissionAI() {
    if (const Objective* task = currentTask()) GameManager::instance->Percentage(0, task->count);
    count = 0;
}

void MissionAI::DelayedCall(std::function<void()> a, float time) {
    if (time > 0) StartRoutine(CallAfter(std::move(a), time));
    else if (a) a();
}

// `a` is taken by value so that the coroutine keeps its own function across the wait.
engine::Routine MissionAI::CallAfter(std::function<void()> a, float time) {
    co_await engine::Seconds(time);
    if (a) a();
}

engine::Routine MissionAI::TaskCompleted() {
    allow = false;
    if (Objective* task = currentTask()) task->onTaskComplete.Invoke();
    co_await engine::Seconds(kPauseAfterTask);
    allow = true;
    // With two tasks, index 0 moves on and index 1 stops here. allow is already true again, so
    // further reports complete the last task once more.
    if (index >= static_cast<int>(objective.size()) - 1) co_return;   // the last task stays current

    ++index;
    Objective& next = objective[static_cast<std::size_t>(index)];
    GameManager& gm = *GameManager::instance;
    gm.Percentage(0, next.count);
    // Must come before onTaskStart, whose actions may report at once; a later reset would wipe
    // that report.
    count = 0;
    gm.SetStatement(next.Statement);
    gm.ShowMissionStatement();   // also for an empty statement
    next.onTaskStart.Invoke();
}

Objective* MissionAI::currentTask() {
    // An empty mission ends up here too, so callers test for null.
    if (index < 0 || index >= static_cast<int>(objective.size())) return nullptr;
    return &objective[static_cast<std::size_t>(index)];
}

}  // namespace game
