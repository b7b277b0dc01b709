// engine/ui/raw_image.cpp
#include "engine/ui/raw_image.h"

#include <nlohmann/json.hpp>

#include "engine/ui/ui_layout.h"

namespace engine {

// Reports the picture's opacity, tap setting and texture size for state dumps, and notifies the UI
// layout whenever the component is enabled, disabled or destroyed.
void RawImage::dumpState(nlohmann::json& out) const {
    out["alpha"] = color.w;
    out["raycastTarget"] = raycastTarget;
    out["textureSize"] = {texture.width(), texture.height()};
}

void RawImage::OnEnable() { UiLayout::changed(*this); }
void RawImage::OnDisable() { UiLayout::changed(*this); }
void RawImage::OnDestroy() { UiLayout::changed(*this); }

}  // namespace engine
