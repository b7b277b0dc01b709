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

    static void reflect(engine::Reflect<Objective>& r) {
        r.field("Statement", &Objective::Statement)
         .field("count", &Objective::count)
         .field("onTaskComplete", &Objective::onTaskComplete);
    }
};

}  // namespace game
