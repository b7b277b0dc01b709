// game/actions/generic_animator_controller.h
// Puts a character's animator into one of its gestures: the configured one at a random
// moment after the character first appears, or any one on request.
#pragma once

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/reflect.h"
#include "game/actions/animation_state.h"

namespace game {

class GenericAnimatorController final : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;   // unset: the animator of this object, taken when first enabled
    float delay = 2;                          // upper bound of the random start delay, seconds
    AnimationState animationstate = AnimationState::idle;

    // Sets the parameter of animationstate to true; idle sets nothing.
    void LateStart();
    // Clears the six gesture parameters, then sets `name` (which may be none of them).
    void SetState(std::string name);

    static void reflect(engine::Reflect<GenericAnimatorController>& r);

protected:
    void OnEnable() override;

private:
    bool enabledBefore_ = false;
};

}  // namespace game
