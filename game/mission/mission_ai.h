// game/mission/mission_ai.h
// Runs one level's mission: counts progress reports for the current task, shows its
// statement and counter through the GameManager, runs the task's completion actions,
// pauses 3 seconds of game time and moves on. It never ends the level itself; the tasks'
// completion actions do. Lives on a level root, so activating the root starts it.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/action_list.h"
#include "engine/reflect/reflect.h"
#include "engine/script/routine.h"
#include "game/mission/objective.h"

namespace game {

class MissionAI final : public engine::Component {
public:
    engine::ActionList onLevelStart;           // when the mission starts (the first frame)
    engine::ActionList onLevelStart_onClick;   // at the player's first tap on the statement panel
    std::vector<Objective> objective;          // the tasks, in order; may be empty
    int count = 0;                             // reports counted for the current task
    int index = 0;                             // the current task, from 0
    bool testing = false;                      // the first tap jumps ahead to after task test_task
    int test_task = 0;                         // counting from 1
    bool allow = false;                        // reports are dropped while false: before the start, in the pause

    // The engine created last; never cleared, but a Ref goes null with its level root.
    static inline engine::Ref<MissionAI> instance;

    // One progress report for the current task.
    void MissionDone();
    // MissionDone after `time` seconds of game time.
    void LateMissionDone(float time);
    // The current task's count starts again from 0.
    void ResetMissionAI();
    // Runs `a` after `time` seconds of game time, or at once when `time` <= 0.
    void DelayedCall(std::function<void()> a, float time);
    // The first tap on the statement panel; added to its button's click at the start.
    void OnClickStart();

    static void reflect(engine::Reflect<MissionAI>& r);

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine TaskCompleted();
    engine::Routine CallAfter(std::function<void()> a, float time);
    Objective* currentTask();
};

}  // namespace game
