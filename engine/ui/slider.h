// engine/ui/slider.h
// A value between minValue and maxValue, set from code or by a finger along the slider's
// rectangle (left = minValue). Setting it clamps into the range and fires onValueChanged
// with the new value only when the value changes. An optional `fill` image shows it: its
// fill amount follows the value (0 at minValue, 1 at maxValue).
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/action_list.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class Image;

class Slider final : public Component, public PointerHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    Event<float> onValueChanged;
    Ref<Image> fill;   // optional

    float value() const { return value_; }
    void setValue(float v);
    // 0..1 across the range (0 when the range is empty).
    float normalizedValue() const;

    void dumpState(nlohmann::json& out) const override;
    static void reflect(Reflect<Slider>& r);

protected:
    void Awake() override;
    void onPointerDown(const PointerEvent& e) override { follow(e); }
    void onDrag(const PointerEvent& e) override { follow(e); }

private:
    float value_ = 0;   // the scene's value is clamped silently on Awake
    void follow(const PointerEvent& e);
    void showFill();
};

}  // namespace engine
