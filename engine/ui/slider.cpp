// engine/ui/slider.cpp
#include "engine/ui/slider.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/ui/image.h"
#include "engine/ui/ui_layout.h"

namespace engine {
namespace {

// Holds a value between two ends that may be given in either order, which this clamp allows for. A
// finger's position becomes a fraction of the width and then a value for setValue, which updates
// the fill and tells listeners; Awake clamps and fills without telling them.
float clampInto(float v, float a, float b) { return std::clamp(v, std::min(a, b), std::max(a, b)); }

}  // namespace

void Slider::setValue(float v) {
    v = clampInto(v, minValue, maxValue);
    // Stops repeated events while a finger rests at one value.
    if (v == value_) return;
    value_ = v;
    showFill();
    onValueChanged.Invoke(value_);
}

void Slider::showFill() {
    if (Image* image = fill.get()) image->fillAmount = normalizedValue();
}

float Slider::normalizedValue() const {
    // Equal ends would divide by zero. Reversed ends work: 2.5 between 10 and 0 gives 0.75.
    return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

void Slider::Awake() {
    value_ = clampInto(value_, minValue, maxValue);
    showFill();
}

void Slider::follow(const PointerEvent& e) {
    const UiNode* node = world().service<UiLayout>().locate(gameObject());
    if (!node) return;
    const float width = node->max.x - node->min.x;
    glm::vec2 local;
    if (width <= 0 || !node->toLocal(e.position, local)) return;
    // A finger past either end holds that end's value.
    const float t = std::clamp((local.x - node->min.x) / width, 0.0f, 1.0f);
    setValue(minValue + t * (maxValue - minValue));
}

void Slider::dumpState(nlohmann::json& out) const { out["value"] = value_; }

void Slider::reflect(Reflect<Slider>& r) {
    r.field("minValue", &Slider::minValue)
     .field("maxValue", &Slider::maxValue)
     .field("value", &Slider::value_)
     .field("fill", &Slider::fill)
     .field("onValueChanged", &Slider::onValueChanged)
     .op("SetValue", &Slider::setValue);
}

}  // namespace engine
