// game/actions/move_to_pos.h
// Carries a list of items onto a list of marker transforms, one after another with a
// growing start delay, and announces the end of the carry through its own action list.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/reflect/action_list.h"
#include "engine/reflect/reflect.h"

namespace game {

class MoveToPos final : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> pos;        // marker i is where item i goes
    std::vector<engine::Ref<engine::Transform>> pickable;   // the items
    engine::ActionList onAnimationComplete;                 // once, when the whole carry is over
    float time = 1;                                         // seconds of each item's tweens
    // Start delay of the next item, seconds. A running value: every item adds
    // delay_increment and nothing resets it, so a second carry starts where the first ended.
    float delay = 0;
    float delay_increment = 0.1f;
    // Optional container: when set, the items go under otherparent and the container
    // (with whatever is still under it) is destroyed at completion.
    engine::Ref<engine::SceneObject> parent_to_destory;
    engine::Ref<engine::Transform> otherparent;   // "If you want to set specefic parent of moving objects"

    // Starts the carry; schedules AnimationCompleted after time + the grown delay.
    void Animate();
    // Runs onAnimationComplete, then destroys parent_to_destory if it still exists.
    void AnimationCompleted();

    static void reflect(engine::Reflect<MoveToPos>& r);
};

}  // namespace game
