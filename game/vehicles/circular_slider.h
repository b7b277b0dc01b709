// game/vehicles/circular_slider.h
// Makes a UI slider a rotary zoom dial: the knob turns with the value (85 degrees at 0,
// less as the value grows) and the weapon's zoom level follows the value.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/packages/weapon.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class Slider;
}

namespace game {

class CircularSlider final : public engine::Component {
public:
    engine::Ref<engine::RectTransform> nob;   // the dial's knob image
    engine::Ref<engine::Weapon> gun;          // unset: the first weapon in the scene

    static constexpr float kKnobAngleAtZero = 85;   // degrees about z

    // Bound with the scene to the slider's value change, with the slider as the argument.
    void onValueChange(engine::Slider* slider);

    static void reflect(engine::Reflect<CircularSlider>& r);

protected:
    void OnEnable() override;

private:
    bool started_ = false;
};

}  // namespace game
