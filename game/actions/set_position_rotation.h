// game/actions/set_position_rotation.h
// Glides one target onto one marker's world position and/or rotation over a time,
// optionally leaving the target's height alone.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/reflect/reflect.h"

namespace game {

class SetPositionRotation final : public engine::Component {
public:
    bool setPos = false;    // move to the marker's position
    bool setRot = false;    // turn to the marker's rotation
    bool y_change = false;  // true: only x and z are tweened, the target keeps its height
    float time = 1;         // seconds
    engine::Ref<engine::Transform> target;   // "Set Target to position"
    engine::Ref<engine::Transform> pos;      // the marker; "Set Target to position"

    // Starts the glide from the marker's values at the moment of the call.
    void Set();

    static void reflect(engine::Reflect<SetPositionRotation>& r);
};

}  // namespace game
