// engine/ui/button.cpp
#include "engine/ui/button.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/ui/ui_layout.h"

namespace engine {

void Button::reflect(Reflect<Button>& r) {
    r.field("interactable", &Button::interactable)
     .field("onClick", &Button::onClick)
     .field("pressedSprite", &Button::pressedSprite)
     .field("disabledSprite", &Button::disabledSprite)
     .field("normalColor", &Button::normalColor)
     .field("pressedColor", &Button::pressedColor)
     .field("disabledColor", &Button::disabledColor)
     .field("fadeDuration", &Button::fadeDuration)
     .op("Press", &Button::Press);
}

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

glm::vec4 Button::goal() const {
    if (!interactable) return disabledColor;
    return presses_ > 0 ? pressedColor : normalColor;
}

glm::vec4 Button::tint() const {
    const double now = world().unscaledTime();
    auto at = [&] {
        if (fadeDuration <= 0) return to_;
        const float f = static_cast<float>(std::clamp((now - since_) / fadeDuration, 0.0, 1.0));
        return glm::mix(from_, to_, f);
    };
    // The state is read when the tint is: `interactable` is a plain field code sets any time.
    if (const glm::vec4 g = goal(); g != to_) {
        from_ = at();
        to_ = g;
        since_ = now;
    }
    return at();
}

void Button::setPressed(bool pressed) {
    tint();   // the fade starts from what shows now, and now
    presses_ = std::max(0, presses_ + (pressed ? 1 : -1));
    tint();
}

// The scene's state shows from the start, without a fade.
void Button::Awake() { from_ = to_ = goal(); }

void Button::OnEnable() { UiLayout::changed(*this); }
void Button::OnDisable() {
    presses_ = 0;
    UiLayout::changed(*this);
}
void Button::OnDestroy() { UiLayout::changed(*this); }

void Button::dumpState(nlohmann::json& out) const {
    out["interactable"] = interactable;
    out["pressed"] = presses_ > 0;
    const glm::vec4 t = tint();
    out["tint"] = {t.x, t.y, t.z, t.w};
}

}  // namespace engine
