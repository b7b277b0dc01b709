// game/actions/invoke_fade_effect.h
// Fades the level's black screen in and out and runs an action list while the screen is
// fully black; or runs the action list after a wait.
#pragma once

#include "engine/core/component.h"
#include "engine/reflect/action_list.h"
#include "engine/reflect/reflect.h"

namespace game {

class InvokeFadeEffect final : public engine::Component {
public:
    float wait = 1;             // seconds DoThis waits before Done
    engine::ActionList OnInvoke;

    // From the call: black at 1 s, OnInvoke at 2 s, clear again at 3 s. Each call runs its
    // own pair of fades, whatever else is tweening the black screen.
    void _Invoke();
    // Schedules Done after `wait` seconds.
    void DoThis();
    // Runs OnInvoke, then logs "Done".
    void Done();

    static void reflect(engine::Reflect<InvokeFadeEffect>& r);
};

}  // namespace game
