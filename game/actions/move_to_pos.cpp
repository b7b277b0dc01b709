// game/actions/move_to_pos.cpp
#include "game/actions/move_to_pos.h"

#include <string>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/tween/tween.h"

namespace game {

void MoveToPos::reflect(engine::Reflect<MoveToPos>& r) {
    r.field("pos", &MoveToPos::pos)
     .field("pickable", &MoveToPos::pickable)
     .field("onAnimationComplete", &MoveToPos::onAnimationComplete)
     .field("time", &MoveToPos::time)
     .field("delay", &MoveToPos::delay)
     .field("delay_increment", &MoveToPos::delay_increment)
     .field("parent_to_destory", &MoveToPos::parent_to_destory)
     .field("otherparent", &MoveToPos::otherparent)
     .op("Animate", &MoveToPos::Animate)
     .op("AnimationCompleted", &MoveToPos::AnimationCompleted);
}

void MoveToPos::Animate() {
    const bool intoOtherParent = static_cast<bool>(parent_to_destory);
    for (std::size_t i = 0; i < pickable.size(); ++i) {
        engine::Transform* item = pickable[i].get();
        engine::Transform* marker = i < pos.size() ? pos[i].get() : nullptr;
        if (!item || !marker) {
            // A broken entry keeps its turn in the timeline, so the others and the
            // completion come when the designer planned them.
            const std::string which = std::to_string(i);
            engine::log().error("MoveToPos on " + gameObject().path() + ": " +
                                (!item ? "pickable entry " + which + " is not set or was destroyed"
                                       : "item " + which + " has no marker in pos (" + std::to_string(pos.size()) +
                                             " entries for " + std::to_string(pickable.size()) + " items)") +
                                "; skipping it");
            delay += delay_increment;
            continue;
        }
        item->SetParent(intoOtherParent ? otherparent.get() : marker->parent());
        // No ease is set: the whole game uses the tween layer's default, out-quad. The tweens
        // are left to run; if an item goes while they run, the tween layer drops them.
        engine::tween::moveLocal(*item, marker->localPosition(), time).setDelay(delay);
        engine::tween::rotateLocal(*item, marker->localEulerAngles(), time).setDelay(delay);
        engine::tween::scale(*item, marker->localScale(), time).setDelay(delay);
        delay += delay_increment;
    }
    Schedule("AnimationCompleted", time + delay);
}

void MoveToPos::AnimationCompleted() {
    onAnimationComplete.Invoke();
    if (engine::SceneObject* container = parent_to_destory.get()) world().DestroyImmediate(*container);
}

}  // namespace game
