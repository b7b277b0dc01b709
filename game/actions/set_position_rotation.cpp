// game/actions/set_position_rotation.cpp
#include "game/actions/set_position_rotation.h"

#include "engine/tween/tween.h"

namespace game {

// Reads the marker once per call and hands the values to the tween layer, which moves the target
// over the following frames.
void SetPositionRotation::reflect(engine::Reflect<SetPositionRotation>& r) {
    r.field("setPos", &SetPositionRotation::setPos)
     .field("setRot", &SetPositionRotation::setRot)
     .field("y_change", &SetPositionRotation::y_change)
     .field("time", &SetPositionRotation::time)
     .field("target", &SetPositionRotation::target)
     .field("pos", &SetPositionRotation::pos)
     .op("Set", &SetPositionRotation::Set);
}

// Out-quad throughout, the tween layer's default; no delay, nothing waits for the end.
void SetPositionRotation::Set() {
    // Both references are followed before the flags are looked at, so both must be set even when
    // neither flag is.
    engine::Transform& t = *target;
    const engine::Transform& marker = *pos;
    if (setPos) {
        if (y_change) {
            // Two single-axis tweens never write y: a target at height 3 and a marker at (4, 8, 2)
            // end at (4, 3, 2).
            engine::tween::moveX(t, marker.position().x, time);
            engine::tween::moveZ(t, marker.position().z, time);
        } else {
            engine::tween::move(t, marker.position(), time);
        }
    }
    if (setRot) engine::tween::rotate(t, marker.eulerAngles(), time);
}

}  // namespace game
