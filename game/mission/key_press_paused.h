// game/mission/key_press_paused.h
// Sets the time scale from four hotkeys, for watching a level in slow motion.
#pragma once

#include "engine/core/component.h"
#include "engine/input/key_names.h"
#include "engine/reflect/reflect.h"

namespace game {

class KeyPressPaused final : public engine::Component {
public:
    engine::KeyName motionSlow0{"7"};    // time scale 0
    engine::KeyName motionSlow1{"8"};    // 0.05
    engine::KeyName motionMedium{"9"};   // 0.3
    engine::KeyName motionFast{"0"};     // 1

    static void reflect(engine::Reflect<KeyPressPaused>& r);

protected:
    void Update() override;
};

}  // namespace game
