// game/mission/objective.h
// One task of a mission, as a level designer writes it into MissionAI's task list.
#pragma once

#include <string>

#include "engine/reflect/action_list.h"
#include "engine/reflect/reflect.h"

namespace game {

struct Objective {
    std::string Statement;               // shown in the statement panel when the task begins
    int count = 0;                       // reports that complete the task; 0 and 1 both mean the first
    engine::ActionList onTaskComplete;   // runs once when the task completes, before the pause
    // Runs when the task becomes the current one, as its statement is shown: at the mission's
    // start for the first task, at the end of the pause for the others. A level switches the
    // task's places, buttons and markers on here, so nothing of it is live during the pause.
    engine::ActionList onTaskStart;

    static void reflect(engine::Reflect<Objective>& r) {
        r.field("Statement", &Objective::Statement)
         .field("count", &Objective::count)
         .field("onTaskComplete", &Objective::onTaskComplete)
         .field("onTaskStart", &Objective::onTaskStart);
    }
};

}  // namespace game
