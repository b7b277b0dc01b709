// game/mission/key_press_paused.cpp
#include "game/mission/key_press_paused.h"

#include <array>
#include <utility>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace game {

void KeyPressPaused::reflect(engine::Reflect<KeyPressPaused>& r) {
    r.field("motionSlow0", &KeyPressPaused::motionSlow0)
     .field("motionSlow1", &KeyPressPaused::motionSlow1)
     .field("motionMedium", &KeyPressPaused::motionMedium)
     .field("motionFast", &KeyPressPaused::motionFast);
}

// The first key in this order that went down this frame wins; the rest are not asked.
void KeyPressPaused::Update() {
    const engine::Input& input = world().service<engine::Input>();
    const std::array<std::pair<const engine::KeyName*, double>, 4> keys{{
        {&motionSlow0, 0.0}, {&motionSlow1, 0.05}, {&motionMedium, 0.3}, {&motionFast, 1.0}}};
    for (const auto& [key, scale] : keys) {
        if (*key && input.GetKeyDown(key->name)) {
            world().setTimeScale(scale);
            return;
        }
    }
}

}  // namespace game
