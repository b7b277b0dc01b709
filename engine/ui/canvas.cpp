// engine/ui/canvas.cpp
#include "engine/ui/canvas.h"

#include <nlohmann/json.hpp>

#include "engine/ui/ui_layout.h"

namespace engine {

// Dumps the sorting order and enabled flag; being enabled, disabled or destroyed is reported to
// UiLayout through the three hooks below.
void Canvas::dumpState(nlohmann::json& out) const {
    out["sortingOrder"] = sortingOrder;
    out["enabled"] = enabled();
}

void Canvas::OnEnable() { UiLayout::changed(*this); }
void Canvas::OnDisable() { UiLayout::changed(*this); }
void Canvas::OnDestroy() { UiLayout::changed(*this); }

}  // namespace engine
