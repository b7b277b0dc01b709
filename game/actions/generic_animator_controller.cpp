// game/actions/generic_animator_controller.cpp
#include "game/actions/generic_animator_controller.h"

#include "engine/core/random.h"
#include "engine/core/world.h"

namespace game {

// Turns a configured or named gesture into animator bools. The first enable settles which animator
// to use and schedules LateStart, which only adds its parameter, while SetState clears the
// gestures before setting one.
void GenericAnimatorController::reflect(engine::Reflect<GenericAnimatorController>& r) {
    r.field("animator", &GenericAnimatorController::animator)
     .field("delay", &GenericAnimatorController::delay)
     .field("animationstate", &GenericAnimatorController::animationstate)
     .op("LateStart", &GenericAnimatorController::LateStart)
     .op("SetState", &GenericAnimatorController::SetState);
}

void GenericAnimatorController::OnEnable() {
    if (enabledBefore_) return;
    enabledBefore_ = true;
    if (!animator) animator = GetComponent<engine::Animator>();
    // Workers placed together start their gestures at different moments.
    if (animator) Schedule("LateStart", world().service<engine::Random>().Range(0.0f, delay));
}

void GenericAnimatorController::LateStart() {
    const std::string_view parameter = gestureParameter(animationstate);
    if (!parameter.empty()) animator->SetBool(parameter, true);
}

void GenericAnimatorController::SetState(std::string name) {
    engine::Animator& a = *animator;
    for (std::string_view gesture : kGestureParameters) a.SetBool(gesture, false);
    // The name is passed on unchecked, so "idle" sets a parameter called idle rather than none.
    a.SetBool(name, true);
}

}  // namespace game
