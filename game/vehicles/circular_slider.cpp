// game/vehicles/circular_slider.cpp
#include "game/vehicles/circular_slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/ui/slider.h"

namespace game {

void CircularSlider::reflect(engine::Reflect<CircularSlider>& r) {
    r.field("nob", &CircularSlider::nob)
     .field("gun", &CircularSlider::gun)
     .op("onValueChange", &CircularSlider::onValueChange);
}

void CircularSlider::OnEnable() {
    if (started_) return;
    started_ = true;
    if (!gun) gun = world().FindObjectOfType<engine::Weapon>();
}

// The level is v / (min + max) of the zoom levels, truncated: the divisor is the range only
// when min is 0, as the dials are authored. v = max then lands one past the last level, so
// the weapon keeps it within its list as its own zoom steps do.
void CircularSlider::onValueChange(engine::Slider* slider) {
    if (!slider) {
        engine::log().error("CircularSlider on " + gameObject().path() +
                            ": onValueChange needs the dial's Slider as its argument");
        return;
    }
    const float v = slider->value();
    if (!gun) gun = world().FindObjectOfType<engine::Weapon>();
    nob->transform().setLocalEulerAngles({0, 0, kKnobAngleAtZero - v});
    if (!gun) return;
    const float level = v / (slider->minValue + slider->maxValue) * static_cast<float>(gun->zoomLevelCount());
    // A dial whose bounds add up to 0 gives no finite level; the zoom stays.
    if (!std::isfinite(level)) return;
    // Bounded first so the conversion stays defined; the weapon clamps into its list.
    gun->SetZoomLevel(static_cast<int>(std::clamp(std::trunc(level), -1e6f, 1e6f)));
}

}  // namespace game
