// engine/ui/image.cpp
#include "engine/ui/image.h"

#include <nlohmann/json.hpp>

#include "engine/ui/ui_layout.h"

namespace engine {

// Registers the image's fields under their names for reflection, dumps a part of its state, and
// reports being enabled, disabled or destroyed to UiLayout.
void Image::reflect(Reflect<Image>& r) {
    r.field("color", &Image::color)
     .field("sprite", &Image::sprite)
     .field("fillAmount", &Image::fillAmount)
     .field("fillMethod", &Image::fillMethod)
     .field("raycastTarget", &Image::raycastTarget)
     .field("preserveAspect", &Image::preserveAspect)
     .field("imageType", &Image::imageType)
     .field("border", &Image::border);
}

void Image::dumpState(nlohmann::json& out) const {
    // Only the colour's fourth component is dumped, not the whole colour.
    out["alpha"] = color.w;
    out["fillAmount"] = fillAmount;
    out["raycastTarget"] = raycastTarget;
}

// Plain writes to fields such as raycastTarget pass through none of these hooks.
void Image::OnEnable() { UiLayout::changed(*this); }
void Image::OnDisable() { UiLayout::changed(*this); }
void Image::OnDestroy() { UiLayout::changed(*this); }

}  // namespace engine
